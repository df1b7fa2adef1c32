#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh) and tests it: the calls between
# the page and the program against their list (tests/web/calls_test.js), the
# WebGL shim natively against Mesa, the number read under node against the
# written table (glibc's rules, exactly rounded values), then the page in three
# browser engines, Chromium
# (headless, DevTools protocol), Firefox ESR (WebDriver BiDi) and WebKitGTK
# (WebKitWebDriver and MiniBrowser), against the Linux program of
# ${LINUX_BUILD:-build}: its console text, its pictures after keys and a resize;
# and on a phone in Chromium's device emulation (taps on the key buttons, the
# layout); and as Orca reads it, in Firefox ESR and Chromium (what it says
# at each step of the dialogue, the window's keys and the page's messages:
# tests/web/screen_reader_test.js). NAVOJNA_WEB_ENGINES=chromium,firefox,webkit (the default) names the
# engines that each part of the page's checks runs in (console, pictures, the
# page's controls and accessibility, failures, a lost WebGL context, the
# window as a 3D view, the page zoomed and read aloud, the page printed:
# tests/web/every_engine.js).
# Runs in a virtual X server of its own (Xvfb), whose screen holds the Linux
# program's window of 1170 pixels, the picture of a phone's 390 CSS pixels at
# devicePixelRatio 3. The accessibility checks use axe-core from npm
# (package.json). Pictures of failures, the measured
# picture differences and the page's screenshots go to build-web-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh

# node-ws: the WebSocket of the DevTools protocol and of BiDi for Node
# (tests/web/browser.js); poppler-utils: pdfinfo, pdftotext and pdfimages,
# which read the printed page's PDF (tests/web/print_test.js).
install_missing_packages chromium firefox-esr webkit2gtk-driver nodejs node-ws xvfb poppler-utils \
    "${screen_reader_packages[@]}"
install_npm_packages
bash scripts/build-web.sh
use_debian_node_modules
# The calls between the page and the program against their list, from the
# sources alone: a call one side lacks fails here with its name.
timeout 60 node --test tests/web/calls_test.js

build_linux_tests navojna-gred linux-pictures webgl_shim_test number-table-write

virtual_screen=1600x1400x24
start_virtual_display
export LIBGL_ALWAYS_SOFTWARE=1 # Mesa's software renderer, as for the Linux tests

timeout 120 "$linux_build/tests/gl/webgl_shim_test"

echo "Chromium: $(chromium --version 2>/dev/null || echo unknown)"
echo "Firefox: $(firefox-esr --version 2>/dev/null || echo unknown)"
echo "WebKitGTK: $(dpkg-query -W -f='${Version}' webkit2gtk-driver 2>/dev/null || echo unknown)"
output=$PWD/build-web-test
rm -rf "$output"
mkdir -p "$output"
# The web build's number read under node, bit for bit against the table.
"$linux_build/tests/number_table/number-table-write" "$output/number-table.txt"
timeout 900 node build-emscripten/tests/number_table/number-table-check.js <"$output/number-table.txt"
export NAVOJNA_WEB_DIR=$PWD/build-web \
    NAVOJNA_LINUX_PROGRAM=$PWD/$linux_build/navojna-gred \
    NAVOJNA_LINUX_PICTURES=$PWD/$linux_build/tests/web/linux-pictures \
    NAVOJNA_REFERENCE_DIR=$PWD/tests/reference \
    NAVOJNA_TEST_OUTPUT=$output
# One file after the other: each runs the Linux program's windows on the same
# display, where one window over another would spoil its pictures. Each part
# runs in every engine.
for part in console pictures page failures webgl window access print; do
    timeout 1800 node --test "tests/web/${part}_test.js"
done
# The page on a phone: Chromium's device emulation, taps on the key buttons.
timeout 600 node --test tests/web/touch_test.js
# The page heard through Orca in Firefox ESR and Chromium, on a desktop of its
# own (an X server, the AT-SPI bus, openbox) on a session bus of its own.
timeout 1800 dbus-run-session -- node --test tests/web/screen_reader_test.js
