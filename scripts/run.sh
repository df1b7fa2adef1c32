#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer. Without a display it
# runs the viewer in a virtual X server, saves a picture of its window once it
# is drawn and closes it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh

install_missing_packages
configure_build build >/dev/null
cmake --build build -j "$(nproc)" --target navojna-gred window-shot

if [ -n "${DISPLAY:-}" ]; then
    exec build/navojna-gred "$@"
fi

start_virtual_display
mkdir -p screenshots
shot=screenshots/navojna-gred.png
exec 3<&0 # the viewer answers the dialogue from this terminal
build/navojna-gred "$@" <&3 &
viewer=$!
if build/window-shot "Navojna gred" screenshots/navojna-gred.ppm; then
    pnmtopng screenshots/navojna-gred.ppm >"$shot" && rm screenshots/navojna-gred.ppm
    wait_for_exit "$viewer" 30 || true # closed by window-shot; its status is the viewer's own
    echo "No display: the window was drawn in a virtual X server; its picture is in $shot"
else
    kill "$viewer" 2>/dev/null || true
    exit 1
fi
