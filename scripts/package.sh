#!/usr/bin/env bash
# Builds the release files into dist/:
#   navojna-gred_<version>_<arch>.deb     the Release program, made by CPack
#   navojna-gred-<version>-win64.zip      made by scripts/build-windows.sh
# With --deb-only it makes the .deb alone (scripts/test-package.sh uses that).
# The same commit gives the same bytes from any folder, umask, time zone,
# locale and hour (release_build_settings in scripts/lib/setup.sh;
# scripts/test-reproducible.sh builds twice and compares).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
release_build_settings

deb_only=false
case "${1:-}" in
--deb-only) deb_only=true ;;
"") ;;
*)
    echo "usage: scripts/package.sh [--deb-only]" >&2
    exit 2
    ;;
esac

# The compiler and GL/GLUT headers, the X headers of the window tools, and
# dpkg-shlibdeps (dpkg-dev, file) that CPack runs for Depends.
install_missing_packages cmake make g++ pkg-config freeglut3-dev libglu1-mesa-dev \
    libx11-dev libxtst-dev dpkg-dev file

# Debian's build flags, hardening included, as a Debian package build uses them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build_dir=build-package
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target navojna-gred compressed_docs
version=$(project_version "$build_dir")

rm -rf "$build_dir/package"
(cd "$build_dir" && utf8_names cpack -G DEB >/dev/null)
deb=navojna-gred_${version}_$(dpkg --print-architecture).deb
mkdir -p dist
rm -f dist/navojna-gred_*.deb
cp "$build_dir/package/$deb" dist/
echo "dist/$deb"

if ! $deb_only; then
    bash scripts/build-windows.sh
    zip=navojna-gred-$(project_version build-windows)-win64.zip
    rm -f dist/navojna-gred-*-win64.zip
    cp "build-windows/$zip" dist/
    echo "dist/$zip"
fi
