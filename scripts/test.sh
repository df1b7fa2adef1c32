#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, view (real GL),
# end-to-end (the real program in a real X server), then the unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_missing_packages
build build
build build-sanitize -DNAVOJNA_SANITIZE=ON

if [ -z "${DISPLAY:-}" ]; then
    start_virtual_display
    trap stop_virtual_display EXIT
fi
export LIBGL_ALWAYS_SOFTWARE=1 # Mesa's software renderer, the same on every machine

ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
# Mesa and the X libraries keep some memory until exit; leaks there are not ours.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -L unit --timeout 900
