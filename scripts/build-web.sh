#!/usr/bin/env bash
# Builds the program as a web page with Debian's emscripten, through CMake
# (emcmake), into one self-contained file, build-web/navojna-gred.html: the
# page with the program's script and its WebAssembly inside it, each gzipped
# and in base64, so that it opens from disk, from any server and offline.
# Beside it the zip build-web/navojna-gred-<version>-web.zip holds that file,
# LICENSE and README.txt. The CMake tree is build-emscripten/. Installs what
# is missing, as the other scripts do; downloads no toolchain. The page is
# web/index.html with its script put in. The page and the zip are the same
# bytes from any folder, umask, time zone, locale and hour
# (release_build_settings in scripts/lib/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh

install_missing_packages emscripten cmake make libfast-float-dev
release_build_settings

# emcc's JavaScript optimiser needs acorn. Without it the build goes on and
# gives a page whose .js and .wasm do not fit together.
use_debian_node_modules
node -e "require('acorn')" 2>/dev/null || {
    echo "node cannot load acorn (Debian package node-acorn) from $NODE_PATH" >&2
    exit 1
}

tree=$PWD/build-emscripten
out=$PWD/build-web
emcmake cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$tree" -j "$(nproc)" --target navojna-gred number-table-check

version=$(project_version "$tree")
rm -rf "$out"
mkdir -p "$out"

# packed FILE: FILE gzipped and in base64, on one line.
packed() {
    gzip -9 -n -c "$1" | base64 -w 0
}
page=$out/navojna-gred.html
parts=
new_temp_dir parts
packed "$tree/navojna-gred.js" >"$parts/js"
packed "$tree/navojna-gred.wasm" >"$parts/wasm"
# The page's own script, one script of its parts in this order: each part
# is one namespace, which those after it use. First its states and the calls
# between it and the program, which the tests and the link read too.
page_parts=(canvas picture status context console keys window_keys size view_buttons print gestures link program
    module main)
{
    cat web/page_states.js
    printf "var pageCalls = Object.freeze(%s);\n" "$(cat src/page_glue/page_calls.json)"
    for part in "${page_parts[@]}"; do
        cat "web/page/$part.js"
    done
} >"$parts/page"
in_folder=(web/page/*.js)
if [ "${#in_folder[@]}" -ne "${#page_parts[@]}" ]; then
    echo "web/page/ has parts that scripts/build-web.sh does not put in the page" >&2
    exit 1
fi
awk -v page="$parts/page" -v js="$parts/js" -v wasm="$parts/wasm" '
    function put(file,  line) {
        while ((getline line <file) > 0) print line
        close(file)
    }
    $0 == "@NAVOJNA_PAGE_SCRIPT@" { put(page); found++; next }
    $0 == "@NAVOJNA_PROGRAM_JS@" { put(js); found++; next }
    $0 == "@NAVOJNA_PROGRAM_WASM@" { put(wasm); found++; next }
    { print }
    END { if (found != 3) exit 1 }
' web/index.html >"$page" || {
    echo "web/index.html lacks a line @NAVOJNA_PAGE_SCRIPT@, @NAVOJNA_PROGRAM_JS@ or @NAVOJNA_PROGRAM_WASM@" >&2
    exit 1
}

# The project's icon (packaging/icons), in the page.
icon=$(base64 -w 0 packaging/icons/navojna-gred-48.png)
sed -i "s|@NAVOJNA_ICON@|$icon|" "$page"
grep -q "base64,$icon\"" "$page" || {
    echo "web/index.html lacks @NAVOJNA_ICON@ in its icon's link" >&2
    exit 1
}
# The policy last, from the page as it now stands: no edit of the page or its
# scripts needs a hash put in by hand.
node scripts/lib/page_policy.js "$page" "$tree/navojna-gred.js"

sed "s/@VERSION@/$version/" packaging/web/README.txt >"$parts/README.txt"
cp LICENSE "$parts/LICENSE"
cp "$page" "$parts/"
zip=navojna-gred-$version-web.zip
release_zip "$out/$zip" "$parts" navojna-gred.html README.txt LICENSE

echo "Built $out: $(wc -c <"$page") bytes, $(gzip -9 -n -c "$page" | wc -c) gzipped"
ls -l "$out"
