#!/usr/bin/env bash
# Builds the Windows program on this Debian machine: installs what is missing,
# fetches Debian's freeglut source (a pinned version, checked by its SHA-256
# sums), builds it as a static library for 64-bit
# Windows with mingw-w64, then builds build-windows/navojna-gred.exe and the
# zip build-windows/navojna-gred-<version>-win64.zip, the same bytes from any
# folder, umask, time zone, locale and hour (release_build_settings in
# scripts/lib/setup.sh).
#
# Everything goes into build-windows/; the machine's apt configuration is left
# as it is (the freeglut source comes through a source list of our own).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh

install_missing_packages cmake make g++-mingw-w64-x86-64-posix dpkg-dev libfast-float-dev \
    icoutils debian-archive-keyring
release_build_settings

out=$PWD/build-windows
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
freeglut=$out/freeglut
mkdir -p "$freeglut"

# freeglut's source: Debian 12's package, pinned to one version and the
# SHA-256 of each of its files. A source that is not exactly this one (Debian
# has moved on, or a mirror serves something else) stops the build: look at
# what changed, then set the new version and sums here.
freeglut_version=3.4.0-1
freeglut_sums='
74bbbf431dd96a8984603a6d9b1cac8ccfdfe9e2f57fee46924579f3e1a3ca78  freeglut_3.4.0-1.dsc
3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec  freeglut_3.4.0.orig.tar.gz
db5b2361e80992b155e8c4c9f57a8a152b9ce75b846dd02af64a64e1c2a2bbef  freeglut_3.4.0-1.debian.tar.xz
'
freeglut_files=$(printf '%s\n' "$freeglut_sums" | awk 'NF == 2 { print $2 }')
freeglut_tree=$freeglut/source/freeglut-${freeglut_version%-*}

# sums_hold: the downloaded files are the pinned ones, each by its SHA-256.
sums_hold() {
    (cd "$freeglut/source" && printf '%s\n' "$freeglut_sums" | grep . | sha256sum --check --strict --quiet) 2>&1
}

# The source package is fetched through a private apt tree (its own source
# list, lists and cache, so that nothing of the machine's apt state changes)
# from bookworm, bookworm-updates and bookworm-security: the pinned version
# is looked for wherever Debian 12 keeps it.
fetch_freeglut_source() {
    local apt=$freeglut/apt mirror security
    # The Debian mirrors the machine already uses for its binary packages
    # (deb822 .sources files, else sources.list, else Debian's own).
    mirror=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' |
        grep -v security | sed -n 1p) || true
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ {
        for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' \
        /etc/apt/sources.list 2>/dev/null) || true
    [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
    security=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' |
        grep security | sed -n 1p) || true
    [ -n "$security" ] || security=$(awk '$1 == "deb" && $0 ~ /security/ {
        for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' \
        /etc/apt/sources.list 2>/dev/null) || true
    [ -n "$security" ] || security=http://deb.debian.org/debian-security
    rm -rf "$apt" "$freeglut/source"
    mkdir -p "$apt/sources.list.d" "$apt/state/lists/partial" "$apt/cache/archives/partial" \
        "$freeglut/source"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    {
        echo "deb-src [signed-by=$keyring] $mirror bookworm main"
        echo "deb-src [signed-by=$keyring] $mirror bookworm-updates main"
        echo "deb-src [signed-by=$keyring] $security bookworm-security main"
    } >"$apt/sources.list"
    local options=(
        -o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State=$apt/state"
        -o "Dir::Cache=$apt/cache"
        -o "APT::Sandbox::User=root"
    )
    apt-get "${options[@]}" -q update
    (cd "$freeglut/source" && apt-get "${options[@]}" -q --download-only source "freeglut=$freeglut_version") || {
        echo "freeglut $freeglut_version, the version this build is pinned to, is not in Debian 12's" >&2
        echo "bookworm, bookworm-updates or bookworm-security; these have:" >&2
        apt-cache "${options[@]}" showsrc freeglut 2>/dev/null | sed -n 's/^Version: /  /p' >&2
        echo "Check the new version's changes, then set freeglut_version and freeglut_sums in $0." >&2
        exit 1
    }
}

if [ ! -d "$freeglut_tree" ] || ! sums_hold >/dev/null; then
    fetch_freeglut_source
    problems=$(sums_hold) || {
        echo "freeglut's source is not the one this build is pinned to ($freeglut_version):" >&2
        printf '%s\n' "$problems" | sed 's/^/  /' >&2
        echo "Expected these SHA-256 sums (freeglut_sums in $0):" >&2
        printf '%s\n' "$freeglut_sums" | grep . | sed 's/^/  /' >&2
        echo "Found:" >&2
        (cd "$freeglut/source" && for file in $freeglut_files; do sha256sum "$file" 2>&1; done) | sed 's/^/  /' >&2
        exit 1
    }
    # (The sums above stand for dpkg-source's own checks of the .dsc.)
    dpkg-source --no-check -x "$freeglut/source/freeglut_$freeglut_version.dsc" "$freeglut_tree" >/dev/null
fi
src=$freeglut_tree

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
    printf '%s\n' "${freeglut_options[@]}" "source: freeglut $freeglut_version"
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
