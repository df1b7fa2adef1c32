#!/usr/bin/env bash
# Builds the Windows program on this Debian machine: installs what is missing,
# fetches Debian's freeglut source, builds it as a static library for 64-bit
# Windows with mingw-w64, then builds build-windows/navojna-gred.exe and the
# zip build-windows/navojna-gred-<version>-win64.zip.
#
# Everything goes into build-windows/; the machine's apt configuration is left
# as it is (the freeglut source comes through a source list of our own).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh

install_missing_packages cmake make g++-mingw-w64-x86-64-posix dpkg-dev libfast-float-dev

out=$PWD/build-windows
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
freeglut=$out/freeglut
mkdir -p "$freeglut"

# Debian's freeglut source package, through a private apt tree: its own source
# list, lists and cache, so that nothing of the machine's apt state changes.
fetch_freeglut_source() {
    local apt=$freeglut/apt
    local codename mirror
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    # The Debian mirror the machine already uses for its binary packages
    # (deb822 .sources files, else sources.list, else Debian's own).
    mirror=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' |
        grep -v security | sed -n 1p) || true
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ {
        for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' \
        /etc/apt/sources.list 2>/dev/null) || true
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
    rm -rf "$apt" "$freeglut/source"
    mkdir -p "$apt/sources.list.d" "$apt/state/lists/partial" "$apt/cache/archives/partial" \
        "$freeglut/source"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
        >"$apt/sources.list"
    local options=(
        -o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State=$apt/state"
        -o "Dir::Cache=$apt/cache"
        -o "APT::Sandbox::User=root"
    )
    apt-get "${options[@]}" -q update
    (cd "$freeglut/source" && apt-get "${options[@]}" -q source freeglut)
}

source_dir() {
    find "$freeglut/source" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' 2>/dev/null | sed -n 1p
}

[ -n "$(source_dir)" ] || fetch_freeglut_source
src=$(source_dir)
[ -n "$src" ] || {
    echo "apt-get source freeglut gave no source tree in $freeglut/source" >&2
    exit 1
}

# freeglut as a static library named glut, with GL/glut.h, installed into the
# build folder where the program's build finds it. It is built again whenever
# what it is built from changes: these options, the toolchain file and its
# compiler, the source tree (the stamp in the install folder records them).
# (Its own compiler warnings go to the log, not to this script's output.)
freeglut_options=(
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$freeglut/install"
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=ON
)
stamp=$freeglut/install/built-from
built_from=$(
    printf '%s\n' "${freeglut_options[@]}" "source: $(basename "$src")"
    sha256sum "$toolchain"
    x86_64-w64-mingw32-gcc-posix --version | sed -n 1p
)
if [ ! -f "$freeglut/install/lib/libglut.a" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$built_from" ]; then
    echo "Building freeglut ($(basename "$src")) for Windows"
    rm -rf "$freeglut/build" "$freeglut/install"
    log=$freeglut/build.log
    {
        cmake -S "$src" -B "$freeglut/build" "${freeglut_options[@]}" &&
            cmake --build "$freeglut/build" -j "$(nproc)" &&
            cmake --install "$freeglut/build"
    } >"$log" 2>&1 || {
        tail -n 30 "$log" >&2
        echo "freeglut did not build; its log: $log" >&2
        exit 1
    }
    printf '%s\n' "$built_from" >"$stamp"
fi

cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$freeglut/install"
cmake --build "$out" -j "$(nproc)" --target navojna-gred number-table-check
zip=$out/navojna-gred-$(project_version "$out")-win64.zip
rm -f "$zip"
(cd "$out" && utf8_names cpack -G ZIP --config CPackConfig.cmake >/dev/null)
[ -f "$zip" ] || {
    echo "cpack made no $zip" >&2
    exit 1
}

echo "Built $out/navojna-gred.exe"
echo "$zip"
