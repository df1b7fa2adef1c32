#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints every figure of bench/README.md:
# mesh building beside a replay of its recorded stream and frame cost beside a
# frame that only clears (Google Benchmark), and whole-process time and memory
# against a minimal GLUT program, each the median of five runs. Uses DISPLAY
# when it is set, else a virtual X server. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
source bench/common.sh

install_missing_packages
build build-bench -DCMAKE_BUILD_TYPE=Release -DNAVOJNA_BENCH=ON >/dev/null
use_test_display

# shellcheck disable=SC2119 # no words of its own before the Mesa version
machine_line
echo
for bench in mesh_bench stream_bench; do
    build-bench/bench/$bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        2>/dev/null | grep -E '^Benchmark|_median'
done

echo
echo "| program | answers | last answer to first frame (s) | against the floor | peak memory (MiB) | start to waiting for the answers (s) |"
echo "|---|---|---|---|---|---|"
read -r fs fk fw < <(median_first_frame "20 50 5 5" build-bench/bench/empty_frame)
printf '| minimal GLUT program (floor) | - | %s | 1.00 | %d | %s |\n' "$fs" $((fk / 1024)) "$fw"
for turns in 5 10 100 1000 5000 10000; do
    read -r s k w < <(median_first_frame "20 50 5 $turns" build-bench/navojna-gred)
    printf '| navojna-gred | 20 50 5 %s | %s | %s | %d | %s |\n' "$turns" "$s" \
        "$(awk -v a="$s" -v b="$fs" 'BEGIN { printf "%.2f", a / b }')" $((k / 1024)) "$w"
done

echo
echo "Worst accepted answers (10 000 turns, lengths at their limits):"
echo
echo "| answers | last answer to first frame (s) | peak memory (MiB) |"
echo "|---|---|---|"
for answers in "20 50 5 10000" "20 50 1e-9 10000" "1e9 -1e9 1e9 10000" "1e9 1e9 1e-9 10000"; do
    read -r s k _ < <(median_first_frame "$answers" build-bench/navojna-gred)
    printf '| %s | %s | %d |\n' "$answers" "$s" $((k / 1024))
done
