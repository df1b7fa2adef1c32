#!/usr/bin/env bash
# Tests of the Debian package and of `cmake --install`: builds the .deb with
# scripts/package.sh --deb-only under umask 002, checks its control fields,
# its file list, lintian's verdict (--pedantic) and its copyright file against
# LICENSE, unpacks it and runs the unpacked program end to end, and checks the
# manual page (its header and section as man finds it), the desktop entry and
# the icons as installed.
#
# The end-to-end test comes from a Linux test build: ${LINUX_BUILD:-build}
# (scripts/test.sh builds it first). Without DISPLAY it starts Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
source scripts/lib/checks.sh

install_missing_packages lintian desktop-file-utils man-db dpkg-dev netpbm xvfb
linux_build=${LINUX_BUILD:-build}
if [ ! -x "$linux_build/tests/end_to_end/end_to_end_test" ]; then
    echo "test-package: no $linux_build/tests/end_to_end/end_to_end_test; build it first (scripts/test.sh)" >&2
    exit 1
fi
use_virtual_display_unless_set
export LIBGL_ALWAYS_SOFTWARE=1

# Under umask 002, as many a user's shell has it: the package must come out
# as under 022 (scripts/test-reproducible.sh compares the bytes).
(umask 002 && scripts/package.sh --deb-only)

version=$(project_version build-package)
arch=$(dpkg --print-architecture)
deb=dist/navojna-gred_${version}_${arch}.deb
declare scratch # set by new_temp_dir
new_temp_dir scratch

field() { dpkg-deb --field "$deb" "$1"; }

control_fields() {
    [ -f "$deb" ] || { echo "no $deb"; return 1; }
    local ok=0 name
    same_lines Package navojna-gred "$(field Package)" || ok=1
    same_lines Version "$version" "$(field Version)" || ok=1
    same_lines Architecture "$arch" "$(field Architecture)" || ok=1
    same_lines Section graphics "$(field Section)" || ok=1
    field Maintainer | grep -Eqx '[^<>]+ <[^<>@ ]+@[^<>@ ]+\.[a-z]+>' ||
        { echo "Maintainer is not 'Name <address>': $(field Maintainer)"; ok=1; }
    # A one-line summary, then an extended description of its own.
    local description
    description=$(field Description)
    [ "$(printf '%s\n' "$description" | head -1)" = "3D viewer of a shaft with a trapezoidal thread" ] ||
        { echo "Description summary: $(printf '%s\n' "$description" | head -1)"; ok=1; }
    [ "$(printf '%s\n' "$description" | grep -c '^ [^ ]')" -ge 3 ] ||
        { echo "Description has no extended text"; ok=1; }
    # Depends comes from the linked libraries: freeglut (which brings libGL,
    # GLX and so Mesa), GLU, GLVND's GL library, the C library; never a
    # development package.
    local depends
    depends=$(field Depends | tr ',' '\n' | sed 's/^ *//')
    for name in 'libglut3\.12' 'libglu1-mesa' '(libopengl0|libgl1|libglx0)' 'libc6'; do
        printf '%s\n' "$depends" | grep -Eq "^$name( |\$)" || { echo "Depends lacks $name: $(field Depends)"; ok=1; }
    done
    if printf '%s\n' "$depends" | grep -q -- '-dev'; then
        echo "Depends names a development package: $(field Depends)"
        ok=1
    fi
    return $ok
}

file_list() {
    local expected found
    expected=$(
        cat <<'EOF'
-rwxr-xr-x root/root ./usr/bin/navojna-gred
-rw-r--r-- root/root ./usr/share/applications/navojna-gred.desktop
-rw-r--r-- root/root ./usr/share/doc/navojna-gred/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/navojna-gred/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/navojna-gred.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/navojna-gred.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/navojna-gred.png
-rw-r--r-- root/root ./usr/share/man/man1/navojna-gred.1.gz
EOF
    )
    found=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3)
    same_lines "the package's file list" "$expected" "$found" || return 1
    # Every directory is root's and 0755.
    dpkg-deb --contents "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root") { print "directory:", $0; bad = 1 } END { exit bad }'
}

lintian_finds_nothing_to_mend() {
    # Errors, warnings and pedantic notes fail; the informational tags are
    # shown in the log of scripts/test.sh.
    lintian --pedantic --fail-on error,warning,pedantic --display-info "$deb" 2>&1 |
        grep -v 'running with root privileges' | tee "$scratch/lintian.log"
    return "${PIPESTATUS[0]}"
}

# copyright_is_the_licence FILE: a machine-readable copyright file whose one
# licence is Expat, with LICENSE's holder and LICENSE's text word for word.
copyright_is_the_licence() {
    local file=$1 ok=0
    same_lines "first line of $file" \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$(sed -n 1p "$file")" || ok=1
    same_lines "Files, Copyright and License of $file" "$(
        printf 'Files: *\nCopyright: %s\nLicense: Expat\n' \
            "$(sed -n 's/^Copyright (c) //p' LICENSE)"
    )" "$(grep -E '^(Files|Copyright|License):' "$file" | sed -n 1,3p)" || ok=1
    # The stand-alone License paragraph, its continuation lines unfolded.
    same_lines "the Expat text of $file" "$(sed -n '/^Permission/,$p' LICENSE)" "$(
        awk 'previous == "" && $0 == "License: Expat" { text = 1; previous = $0; next }
             text && /^ / { print; next } { text = 0; previous = $0 }' "$file" |
            sed 's/^ //; s/^\.$//'
    )" || ok=1
    if grep -qi 'rights reserved' "$file"; then
        echo "$file still says: $(grep -i 'rights reserved' "$file")"
        ok=1
    fi
    return $ok
}

root=$scratch/root
unpack() { dpkg-deb -x "$deb" "$root" && [ -x "$root/usr/bin/navojna-gred" ]; }

# --version answers at once, without a display or a dialogue.
prints_its_version() {
    local out
    out=$(DISPLAY='' timeout 10 "$root/usr/bin/navojna-gred" --version </dev/null 2>&1) ||
        { echo "--version failed (status $?): $out"; return 1; }
    same_lines "--version" "navojna-gred $version" "$out"
}

# --help names every option that the program hands on to GLUT.
help_names_the_glut_options() {
    local out
    out=$(DISPLAY='' timeout 10 "$root/usr/bin/navojna-gred" --help </dev/null 2>&1) ||
        { echo "--help failed (status $?): $out"; return 1; }
    names_every_glut_option "--help" "$out"
}

# The exact report for fixed answers, the window drawn, closed with status 0.
runs_end_to_end() {
    NAVOJNA_BINARY=$root/usr/bin/navojna-gred "$linux_build/tests/end_to_end/end_to_end_test" \
        --gtest_filter='EndToEnd.DialogueOverAPipePromptsBeforeEachReadAndPrintsExactBytes'
}

# manual_renders FILE: man renders it without a warning, with every section,
# in a UTF-8 locale and in the C locale (whose ASCII output has no S with caron),
# and it names every GLUT option.
manual_renders() {
    local text section locale
    for locale in C C.UTF-8; do
        text=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$1" 2>"$scratch/man.err") ||
            { echo "man failed ($locale)"; return 1; }
        if [ -s "$scratch/man.err" ]; then
            echo "man warns ($locale):"
            cat "$scratch/man.err"
            return 1
        fi
    done
    for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS 'EXIT STATUS' EXAMPLES COPYRIGHT 'SEE ALSO'; do
        printf '%s\n' "$text" | grep -qx "$section" || { echo "no section $section"; return 1; }
    done
    printf '%s\n' "$text" | tail -1 | grep -q "navojna-gred $version " ||
        { echo "footer without version $version: $(printf '%s\n' "$text" | tail -1)"; return 1; }
    names_every_glut_option "the manual page" "$(LC_ALL=C MANWIDTH=80 man -l "$1" 2>&1)"
}

# manual_is_in_section_1 MANDIR: "man 1 navojna-gred" finds the page under
# MANDIR, and the page's own header names the same section, as a user command.
manual_is_in_section_1() {
    local text
    text=$(LC_ALL=C MANWIDTH=80 man -M "$1" 1 navojna-gred 2>&1) ||
        { echo "man -M $1 1 navojna-gred failed: $text"; return 1; }
    printf '%s\n' "$text" | sed -n 1p |
        grep -Eqx 'NAVOJNA-GRED\(1\) +User Commands +NAVOJNA-GRED\(1\)' ||
        { echo "header is not NAVOJNA-GRED(1) User Commands: $(printf '%s\n' "$text" | sed -n 1p)"; return 1; }
}

desktop_entry_fits() {
    local entry=$root/usr/share/applications/navojna-gred.desktop
    desktop-file-validate "$entry" || return 1
    grep -qx 'Terminal=true' "$entry" || { echo "no Terminal=true"; return 1; }
    # What it starts and the icon it shows are in the package.
    local exec icon
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$root/usr/bin/$exec" ] || { echo "Exec=$exec is not in /usr/bin of the package"; return 1; }
    [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || { echo "Icon=$icon has no icon file"; return 1; }
}

# Each icon is a size x size picture of the window: the blue background in its
# corner, the grey shaft in its middle.
icons_are_pictures_of_the_shaft() {
    local size icon r g b
    for size in 48 128 256; do
        icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/navojna-gred.png
        pngtopam "$icon" >"$scratch/icon.ppm" || return 1
        same_lines "size of $icon" "$size by $size" \
            "$(pamfile "$scratch/icon.ppm" | sed -n 's/.* \([0-9]*\) by \([0-9]*\) .*/\1 by \2/p')" || return 1
        pixel() { pamcut -left "$1" -top "$2" -width 1 -height 1 "$scratch/icon.ppm" | pamtopnm -plain | tail -1 | xargs; }
        same_lines "corner of the $size icon" "0 0 255" "$(pixel 0 0)" || return 1
        read -r r g b <<<"$(pixel $((size / 2)) $((size / 2)))"
        if ! { [ "$r" = "$g" ] && [ "$g" = "$b" ] && [ "$r" -gt 40 ]; }; then
            echo "middle of the $size icon is not grey: $r $g $b"
            return 1
        fi
    done
}

changelog_names_this_version() {
    same_lines "top entry of packaging/changelog" "$version" \
        "$(dpkg-parsechangelog -l packaging/changelog -S Version)"
}

prefix=$scratch/prefix
cmake_install_layout() {
    cmake --install build-package --prefix "$prefix" >/dev/null || return 1
    same_lines "cmake --install's files" "$(
        cat <<'EOF'
bin/navojna-gred
share/applications/navojna-gred.desktop
share/doc/navojna-gred/copyright
share/icons/hicolor/128x128/apps/navojna-gred.png
share/icons/hicolor/256x256/apps/navojna-gred.png
share/icons/hicolor/48x48/apps/navojna-gred.png
share/man/man1/navojna-gred.1
EOF
    )" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
}

check "control fields of $deb" control_fields
check "file list of the package" file_list
check "lintian --pedantic finds no error, warning or pedantic note" lintian_finds_nothing_to_mend
check "the package unpacks" unpack
check "the packaged copyright file is LICENSE's, machine-readable" \
    copyright_is_the_licence "$root/usr/share/doc/navojna-gred/copyright"
check "the unpacked program prints its version" prints_its_version
check "the unpacked program's --help names the GLUT options" help_names_the_glut_options
check "the unpacked program runs end to end" runs_end_to_end
check "the packaged manual page renders without warnings" manual_renders "$root/usr/share/man/man1/navojna-gred.1.gz"
check "the packaged manual page is in section 1" manual_is_in_section_1 "$root/usr/share/man"
check "the packaged desktop entry validates" desktop_entry_fits
check "the icons are pictures of the shaft" icons_are_pictures_of_the_shaft
check "the changelog names version $version" changelog_names_this_version
check "cmake --install puts every file in place" cmake_install_layout
check "the installed manual page renders without warnings" manual_renders "$prefix/share/man/man1/navojna-gred.1"
check "the installed manual page is in section 1" manual_is_in_section_1 "$prefix/share/man"

echo "lintian said:"
sed 's/^/  /' "$scratch/lintian.log"
checks_summary package
