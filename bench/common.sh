# shellcheck shell=bash
# Sourced by bench/run.sh and bench/web/run.sh, after scripts/lib/setup.sh.

# machine_line [WORD...]: the date and the machine a run's figures come from,
# on one line, with the given words before the Mesa version.
machine_line() {
    local parts=("$(date -u +%F)" "$(nproc) cores" "$(uname -m)"
        "$(lscpu | sed -n 's/^Model name: *//p')" "$@"
        "Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null || echo '?')")
    local line
    line=$(printf '%s, ' "${parts[@]}")
    echo "${line%, }"
}

# median_first_frame ANSWERS PROGRAM [ARGS...]: the median by time of five
# runs of bench/first-frame, as "seconds peak-KiB seconds-to-waiting" (the
# last from the same run).
median_first_frame() {
    for _ in 1 2 3 4 5; do build-bench/bench/first-frame "$@"; done |
        sort -n | sed -n 3p
}
