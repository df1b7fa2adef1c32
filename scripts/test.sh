#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, view (real GL),
# end-to-end (the real program in a real X server), then the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded libFuzzer
# run over the dialogue.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_missing_packages
build build
build build-sanitize -DNAVOJNA_SANITIZE=ON
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DNAVOJNA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target dialogue_fuzz

if [ -z "${DISPLAY:-}" ]; then
    start_virtual_display
    trap stop_virtual_display EXIT
fi
export LIBGL_ALWAYS_SOFTWARE=1 # Mesa's software renderer, the same on every machine

ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
# Mesa and the X libraries keep some memory until exit; leaks there are not ours.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -L unit --timeout 900

# A fixed number of fuzzed inputs from the committed seeds; new finds stay in
# a scratch corpus so that the run is the same each time.
fuzz_corpus=$(mktemp -d)
build-fuzz/fuzz/dialogue_fuzz -runs=200000 -max_len=512 -timeout=10 -seed=1 \
    "$fuzz_corpus" fuzz/corpus
rm -rf "$fuzz_corpus"

# The Debian package and cmake --install (uses the end-to-end test of build/).
bash scripts/test-package.sh

# The Windows program, cross-built and tested under Wine (uses build/).
bash scripts/test-windows.sh
