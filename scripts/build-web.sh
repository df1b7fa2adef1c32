#!/usr/bin/env bash
# Builds the program as a web page with Debian's emscripten, through CMake
# (emcmake): build-web/ gets index.html, navojna-gred.js and navojna-gred.wasm,
# and the zip build-web/navojna-gred-<version>-web.zip of those three. The
# CMake tree is build-emscripten/. Installs what is missing, as the other
# scripts do; downloads no toolchain.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_missing_packages emscripten cmake make

# emcc's JavaScript optimiser needs acorn, which Debian keeps in its own
# folder; a node from elsewhere does not look there. Without it the build
# goes on and gives a page whose .js and .wasm do not fit together.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
node -e "require('acorn')" 2>/dev/null || {
    echo "node cannot load acorn (Debian package node-acorn) from $NODE_PATH" >&2
    exit 1
}

tree=$PWD/build-emscripten
out=$PWD/build-web
emcmake cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tree" -j "$(nproc)" --target navojna-gred

version=$(project_version "$tree")
rm -rf "$out"
mkdir -p "$out"
cp web/index.html "$tree/navojna-gred.js" "$tree/navojna-gred.wasm" "$out/"
zip=navojna-gred-$version-web.zip
(cd "$out" && cmake -E tar cf "$zip" --format=zip index.html navojna-gred.js navojna-gred.wasm)

echo "Built $out:"
ls -l "$out"
