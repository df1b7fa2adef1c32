#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints every figure of bench/README.md:
# mesh building beside a replay of its kept stream and frame cost beside a
# frame that only clears (Google Benchmark); the three waits of a start (to
# the first prompt, from the last typed answer to the first picture, from the
# start to the first picture with piped answers) at the defaults and at 1 000
# turns, against a minimal GLUT program and against the program built without
# its warm-up (NAVOJNA_WARM_UP=OFF), the programs taking turns, medians of
# nine; whole-process time and memory for more turns, medians of five; and
# the program with its malloc bounds (src/platform/x11/start.cpp) and without
# them (its two mallopt calls answered by a stand-in that sets nothing,
# preloaded), taking turns, medians of five.
# Uses DISPLAY when it is set, else a virtual X server with openbox, as a
# desktop has a window manager. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
source bench/common.sh

install_missing_packages
install_missing_packages x11-utils # xprop, to see openbox running
build build-bench -DCMAKE_BUILD_TYPE=Release -DNAVOJNA_BENCH=ON >/dev/null
configure_build build-bench-cold -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DNAVOJNA_WARM_UP=OFF >/dev/null
cmake --build build-bench-cold -j "$(nproc)" --target navojna-gred >/dev/null
if [ -z "${DISPLAY:-}" ]; then
    use_test_display
    openbox >/dev/null 2>&1 &
    openbox_pid=$!
    add_exit_trap "kill $openbox_pid"
    deadline=$((SECONDS + 30))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$SECONDS" -lt "$deadline" ] || {
            echo "openbox did not start within 30 s" >&2
            exit 1
        }
        sleep 0.1
    done
fi
export LIBGL_ALWAYS_SOFTWARE=1

# shellcheck disable=SC2119 # no words of its own before the Mesa version
machine_line
echo "load average at the start: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo
for bench in mesh_bench stream_bench; do
    build-bench/bench/$bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        2>/dev/null | grep -E '^Benchmark|_median'
done

programs=(build-bench/bench/empty_frame build-bench/navojna-gred build-bench-cold/navojna-gred)
names=("minimal GLUT program (floor)" "navojna-gred" "navojna-gred without the warm-up")
runs=9
declare waits # set by new_temp_dir
new_temp_dir waits
echo
echo "| answers | program | first prompt (s) | × floor | typed answers → first picture (s) | × floor | piped answers: start → first picture (s) | × floor | held at the first prompt (MiB) |"
echo "|---|---|---|---|---|---|---|---|---|"
for turns in 5 1000; do
    for ((run = 0; run < runs; run++)); do
        for i in "${!programs[@]}"; do
            build-bench/bench/first-frame typed "20 50 5 $turns" "${programs[i]}" >>"$waits/typed-$turns-$i"
            build-bench/bench/first-frame piped "20 50 5 $turns" "${programs[i]}" >>"$waits/piped-$turns-$i"
        done
    done
    for i in "${!programs[@]}"; do
        # first prompt, typed and piped pictures, what it holds at the first prompt
        read -r prompt typed held < <(median_columns "$waits/typed-$turns-$i" 1 2 4)
        read -r piped < <(median_columns "$waits/piped-$turns-$i" 2)
        [ "$i" -gt 0 ] || read -r floor_prompt floor_typed floor_piped <<<"$prompt $typed $piped"
        printf '| 20 50 5 %s | %s | %s | %s | %s | %s | %s | %s | %d |\n' "$turns" "${names[i]}" \
            "$prompt" "$(ratio "$prompt" "$floor_prompt")" "$typed" "$(ratio "$typed" "$floor_typed")" \
            "$piped" "$(ratio "$piped" "$floor_piped")" $((held / 1024))
    done
done
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"

echo
echo "Typed answers, more turns (medians of five):"
echo
echo "| answers | last answer to first frame (s) | peak memory (MiB) |"
echo "|---|---|---|"
for answers in "20 50 5 10" "20 50 5 100" "20 50 5 5000" "20 50 5 10000" "20 50 1e-9 10000" \
    "1e9 -1e9 1e9 10000" "1e9 1e9 1e-9 10000"; do
    read -r s k _ < <(median_first_frame "$answers" build-bench/navojna-gred)
    printf '| %s | %s | %d |\n' "$answers" "$s" $((k / 1024))
done

echo
echo "The malloc bounds (src/platform/x11/start.cpp), typed answers, with them and without (medians of five, taking turns):"
echo
echo "| answers | malloc bounds | last answer to first frame (s) | peak memory (MiB) | held after the first frame (MiB) | page faults of the run |"
echo "|---|---|---|---|---|---|"
# ld.so splits LD_PRELOAD at blanks: the stand-in goes by its bare name.
bounds=(build-bench/navojna-gred)
no_bounds=(env "LD_LIBRARY_PATH=$PWD/build-bench/bench" LD_PRELOAD=libignored_mallopt.so
    build-bench/navojna-gred)
for turns in 0.1 5 1000 10000; do
    for _ in 1 2 3 4 5; do
        build-bench/bench/first-frame typed "20 50 5 $turns" "${bounds[@]}" >>"$waits/bounds-$turns"
        build-bench/bench/first-frame typed "20 50 5 $turns" "${no_bounds[@]}" >>"$waits/no-bounds-$turns"
    done
    for kind in bounds no-bounds; do
        read -r s peak held faults < <(median_columns "$waits/$kind-$turns" 2 3 5 6)
        printf '| 20 50 5 %s | %s | %s | %.1f | %.1f | %d |\n' "$turns" \
            "$([ "$kind" = bounds ] && echo set || echo "glibc's own")" "$s" \
            "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$(awk -v k="$held" 'BEGIN { print k / 1024 }')" \
            "$faults"
    done
done
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
