#!/usr/bin/env bash
# Makes the icons in packaging/icons/ from the program's own window: runs it in
# a virtual X server with a 256x256 window and the answers 20 50 5 5, grabs the
# window once drawn and scales the picture to each icon size.
#   packaging/make-icons.sh [BUILD_DIR]   (default build-package; it needs the
#                                          targets navojna-gred and window-shot)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
build_dir=${1:-build-package}

install_missing_packages xvfb netpbm
start_virtual_display # stopped on exit by setup.sh's traps
export LIBGL_ALWAYS_SOFTWARE=1

declare work # set by new_temp_dir, and removed on any exit
new_temp_dir work
# window-shot closes the window once it has its picture; timeout bounds the
# program in case it does not end.
printf '20 50 5 5\n' | timeout 120 "$build_dir/navojna-gred" -geometry 256x256 >/dev/null &
viewer=$!
add_exit_trap "kill $viewer 2>/dev/null"
"$build_dir/window-shot" "Navojna gred" "$work/window.ppm"
wait "$viewer" || true

for size in 256 128 48; do
    pamscale -width "$size" -height "$size" -filter sinc "$work/window.ppm" |
        pnmtopng -compression 9 >"packaging/icons/navojna-gred-$size.png"
done
ls -l packaging/icons
