# shellcheck shell=bash
# Sourced by bench/measure.sh and bench/web/measure.sh, after scripts/lib/setup.sh.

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

# median_columns FILE COLUMN...: the median of each given column of FILE's
# lines of numbers, on one line.
median_columns() {
    local file=$1 column
    shift
    for column in "$@"; do
        sort -g -k "$column,$column" "$file" |
            awk -v c="$column" '{ v[NR] = $c } END { printf "%s ", v[int((NR + 1) / 2)] }'
    done
    echo
}

# ratio A B: A / B to two decimals.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

# median_first_frame ANSWERS PROGRAM [ARGS...]: the run of five of
# bench/first-frame with the answers typed whose time from the last answer to
# the first frame is the median, as "seconds peak-KiB seconds-to-first-prompt".
median_first_frame() {
    local answers=$1
    shift
    for _ in 1 2 3 4 5; do build-bench/bench/first-frame typed "$answers" "$@"; done |
        awk '{ print $2, $3, $1 }' | sort -n | sed -n 3p
}
