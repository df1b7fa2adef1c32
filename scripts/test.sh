#!/usr/bin/env bash
# Installs what is missing, checks the style (scripts/check-style.sh), builds,
# and runs every test: the CTest tests of build/ (unit, gl: the view, the
# web build's WebGL shim and the X start-up in real GL, end-to-end with the
# real program in a real X server, the desktop with openbox), then the unit
# and gl tests again under AddressSanitizer and UndefinedBehaviorSanitizer, a
# bounded libFuzzer run over the dialogue, the Debian package, the Windows
# program under Wine, the web page in Chromium, Firefox ESR and WebKitGTK, and
# every release file built a second time elsewhere and compared byte for byte.
# This is what CI runs. The full run goes on in a copy of the clone in
# build-ci/Moji projekti/Žiga Šček/navojna gred.
#
#   scripts/test.sh                        everything
#   scripts/test.sh --native [CTEST-ARG...]
#       the CTest tests of build/ alone (as above: unit, gl, e2e, desktop),
#       the quick loop while editing; the arguments go to ctest, for example
#       scripts/test.sh --native -R EndToEnd
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh

native_only=false
if [ "${1:-}" = --native ]; then
    native_only=true
    shift
elif [ $# -gt 0 ]; then
    echo "usage: scripts/test.sh [--native [CTEST-ARG...]]" >&2
    exit 2
fi

# run_from_a_student_folder: the whole run goes on in a copy of the clone in a
# folder whose path has blanks and the letters ž, č and š, as a student's
# clone may well have ("Moji projekti/Žiga"). Every script and test must work
# from such a path, and only a run from one shows that they do. The copy takes
# a second: the sources are copied anew (what .gitignore names stays out), the
# copy's own build folders are kept for the next run. A clone that already
# stands in such a folder runs where it is.
run_from_a_student_folder() {
    if [[ $PWD == *' '* ]] && printf '%s' "$PWD" | LC_ALL=C grep -q '[^ -~]'; then
        return 0
    fi
    local copy="build-ci/Moji projekti/Žiga Šček/navojna gred" entry
    mkdir -p "$copy"
    find "$copy" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf {} +
    shopt -s dotglob
    for entry in *; do
        case $entry in
        build* | screenshots | dist | node_modules) ;; # what .gitignore names
        *) cp -a "$entry" "$copy/" ;;
        esac
    done
    shopt -u dotglob
    echo "Testing from a copy of the clone in $copy"
    cd "$copy"
    exec bash scripts/test.sh
}

if ! $native_only; then
    run_from_a_student_folder
fi
install_missing_packages
make_test_locale
if ! $native_only; then
    bash scripts/check-style.sh # the style first, before the long part
fi
build build
if ! $native_only; then
    build build-sanitize -DNAVOJNA_SANITIZE=ON
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DNAVOJNA_FUZZ=ON >/dev/null
    cmake --build build-fuzz -j "$(nproc)" --target dialogue_fuzz
fi

use_test_display

# Another package's install may have rebuilt the locale archive since.
make_test_locale
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 "$@"
if $native_only; then
    echo "Native tests passed; scripts/test.sh without --native runs the rest."
    exit 0
fi

# Mesa and the X libraries keep some memory until exit; leaks there are not ours.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -L '^(unit|gl)$' --timeout 900

# A fixed number of fuzzed inputs from the committed seeds; new finds stay in
# a scratch corpus so that the run is the same each time.
declare fuzz_corpus # set by new_temp_dir
new_temp_dir fuzz_corpus
build-fuzz/fuzz/dialogue_fuzz -runs=200000 -max_len=512 -timeout=10 -seed=1 \
    "$fuzz_corpus" fuzz/corpus

# The Debian package and cmake --install (uses the end-to-end test of build/).
bash scripts/test-package.sh

# The Windows program, cross-built and tested under Wine (uses build/).
bash scripts/test-windows.sh

# The web page in Chromium, Firefox ESR and WebKitGTK, against the Linux
# program of build/.
bash scripts/test-web.sh

# The .deb, the .exe, both zips and the page built again in a clone at another
# path, with another umask, time zone and locale, at another time: the same
# bytes, or the file inside that differs is named.
bash scripts/test-reproducible.sh
