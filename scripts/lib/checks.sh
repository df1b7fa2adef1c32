# shellcheck shell=bash
# Sourced by test-package.sh and test-windows.sh: named checks whose output
# shows only when they fail, and a count of both at the end.

checks_passed=0
checks_failed=0

# check NAME COMMAND...: runs one check; its output shows only when it fails.
check() {
    local name=$1 log
    shift
    log=$("$@" 2>&1) && {
        checks_passed=$((checks_passed + 1))
        echo "ok    $name"
        return 0
    }
    checks_failed=$((checks_failed + 1))
    echo "FAIL  $name"
    printf '%s\n' "$log" | sed 's/^/      /'
}

# same_lines WHAT EXPECTED ACTUAL: fails with a diff when the two differ.
same_lines() {
    if [ "$2" != "$3" ]; then
        echo "$1 differs (- expected, + found):"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | grep '^[<>]' | sed 's/^</-/; s/^>/+/'
        return 1
    fi
}

# checks_summary WHAT: prints the counts; fails when a check failed.
checks_summary() {
    echo "$1: $checks_passed passed, $checks_failed failed"
    [ "$checks_failed" -eq 0 ]
}

# The options that the program hands to GLUT, each of which the manual page,
# --help and the Windows README.txt name.
glut_options=(-geometry -display -iconic -direct -indirect -gldebug -sync)

# names_every_glut_option WHAT TEXT: fails naming each option TEXT lacks.
names_every_glut_option() {
    local option ok=0
    for option in "${glut_options[@]}"; do
        printf '%s\n' "$2" | grep -Eq -- "(^|[^-[:alnum:]])$option([^[:alnum:]]|\$)" ||
            { echo "$1 does not name the GLUT option $option"; ok=1; }
    done
    return $ok
}
