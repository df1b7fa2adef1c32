#!/usr/bin/env bash
# Builds the Windows program and its zip (scripts/build-windows.sh), checks
# what the zip holds, and tests the program under Wine in an X server: its
# number read against the written table, its import table, the
# dialogue, the window and its picture against the Linux program's, a key,
# resizing and closing.
#
# Uses the Linux build in ${LINUX_BUILD:-build} for the test and the Linux
# program, and DISPLAY when it is set (else it starts Xvfb). The Wine prefix
# is made anew in build-windows/wine-prefix on every run. Every wait is
# bounded; a Wine that cannot start fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
source scripts/lib/checks.sh

install_missing_packages wine64 xvfb icoutils libxml2-utils netpbm
bash scripts/build-windows.sh

# The zip, as a user unpacks it: one folder named after the version with the
# program, README.txt and LICENSE.txt, the texts with Windows line ends.
version=$(project_version build-windows)
zip=$PWD/build-windows/navojna-gred-$version-win64.zip
folder=navojna-gred-$version-win64
declare unpacked # set by new_temp_dir
new_temp_dir unpacked

zip_listing() {
    same_lines "the files of $zip" "$(printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt" "$folder/navojna-gred.exe")" \
        "$(utf8_names cmake -E tar tf "$zip" | LC_ALL=C sort)"
}

zip_contents() {
    local ok=0 text
    (cd "$unpacked" && utf8_names cmake -E tar xf "$zip") || return 1
    cmp "$unpacked/$folder/navojna-gred.exe" build-windows/navojna-gred.exe || ok=1
    cmp <(sed 's/$/\r/' LICENSE) "$unpacked/$folder/LICENSE.txt" ||
        { echo "LICENSE.txt is not LICENSE with Windows line ends"; ok=1; }
    text=$unpacked/$folder/README.txt
    if grep -qv $'\r$' "$text"; then
        echo "README.txt has lines without CR LF:"
        grep -nv $'\r$' "$text" | sed -n 1,5p
        ok=1
    fi
    same_lines "first line of README.txt" "Navojna gred $version for 64-bit Windows" \
        "$(sed -n '1s/\r$//p' "$text")" || ok=1
    grep -q 'LICENSE\.txt' "$text" || { echo "README.txt does not point at LICENSE.txt"; ok=1; }
    names_every_glut_option README.txt "$(tr -d '\r' <"$text")" || ok=1
    return $ok
}

# A console program: a double-click gives it a console window of its own, as
# README.txt tells the user.
console_program() {
    same_lines "subsystem of the .exe" "00000003 (Windows CUI)" \
        "$(x86_64-w64-mingw32-objdump -p build-windows/navojna-gred.exe |
            sed -n 's/^Subsystem[[:space:]]*//p' | tr -s '\t ' ' ')"
}

# The program's resources, read from the .exe: its version information, its
# icon and its manifest.
exe=build-windows/navojna-gred.exe
version_information() {
    local copyright
    copyright=$(grep -m 1 '^Copyright ' LICENSE)
    same_lines "the version resource of $exe" "$(
        cat <<EOF
FileVersion=$version.0
ProductVersion=$version.0
FileType=1
042404B0/CompanyName=${copyright#Copyright (c) [0-9][0-9][0-9][0-9] }
042404B0/FileDescription=Navojna gred
042404B0/FileVersion=$version
042404B0/InternalName=navojna-gred
042404B0/LegalCopyright=$copyright
042404B0/OriginalFilename=navojna-gred.exe
042404B0/ProductName=Navojna gred
042404B0/ProductVersion=$version
Translation=0x0424,1200
EOF
    )" "$(wrestool -x --raw --type=16 --name=1 "$exe" | od -An -v -tu2 -w2 | awk -f tests/windows/version_resource.awk)"
}

# The icon holds the pictures of packaging/icons, pixel for pixel.
icon_is_the_projects() {
    local dir=$unpacked/icon size ok=0
    mkdir -p "$dir"
    wrestool -x --type=14 --name=1 "$exe" >"$dir/icon.ico" || return 1
    same_lines "the sizes of the icon's pictures" "$(printf '%s\n' 48 128 256)" \
        "$(icotool -l "$dir/icon.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | sort -n)" || return 1
    icotool -x -o "$dir" "$dir/icon.ico" || return 1
    for size in 48 128 256; do
        cmp -s <(pngtopam -alphapam "packaging/icons/navojna-gred-$size.png") \
            <(pngtopam -alphapam "$dir"/*_"${size}x${size}x"*.png) ||
            { echo "the $size pixel icon is not packaging/icons/navojna-gred-$size.png"; ok=1; }
    done
    return $ok
}

# The manifest, resource 1 of type 24 that Windows reads when the program
# starts: well-formed, this version, Windows 10 and 11, not DPI-aware (see
# docs/platforms.md), run as the user who starts it.
manifest_says_what_it_should() {
    local manifest=$unpacked/manifest.xml ok=0
    wrestool -l "$exe" | grep -q -- '--type=24 --name=1 ' || { echo "no manifest resource 1"; return 1; }
    wrestool -x --raw --type=24 --name=1 "$exe" >"$manifest" || return 1
    xmllint --noout "$manifest" || return 1
    query() { xmllint --xpath "$1" "$manifest" 2>/dev/null || true; }
    same_lines "the assembly's version" "$version.0" \
        "$(query 'string(//*[local-name()="assemblyIdentity"]/@version)')" || ok=1
    same_lines "supportedOS (Windows 10 and 11)" ' Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
        "$(query '//*[local-name()="supportedOS"]/@Id')" || ok=1
    same_lines "dpiAware" false "$(query 'string(//*[local-name()="dpiAware"])')" || ok=1
    same_lines "dpiAwareness" "" "$(query '//*[local-name()="dpiAwareness"]')" || ok=1
    same_lines "the execution level" asInvoker \
        "$(query 'string(//*[local-name()="requestedExecutionLevel"]/@level)')" || ok=1
    return $ok
}

check "the program's version information is the project's" version_information
check "the program's icon is the project's" icon_is_the_projects
check "the program's manifest names Windows 10 and 11 and its DPI awareness" manifest_says_what_it_should
check "the zip holds the program, README.txt and LICENSE.txt" zip_listing
check "the zip's files are the program and its texts for Windows" zip_contents
check "the program is a console program, so a double-click opens its console" console_program
zip_checks=0
checks_summary "Windows zip" || zip_checks=1

build_linux_tests windows_test navojna-gred number-table-write
use_test_display

# Wine turns Unix file names into Windows ones by the locale's character set.
# Without a locale the bytes of ž, č and š lose their high bit, and a prefix
# in a folder such as "Žiga Šček" cannot even start (wineboot cannot load
# kernel32.dll): Wine and the tests of the Windows program run in C.UTF-8.
export LC_ALL=C.UTF-8

# Debian's wine64 has no launcher on PATH. NAVOJNA_WINE may name another.
wine=${NAVOJNA_WINE:-/usr/lib/wine/wine64}
wineserver=${NAVOJNA_WINESERVER:-/usr/lib/wine/wineserver}
export WINEPREFIX=$PWD/build-windows/wine-prefix
export WINEDEBUG=-all
export WINEARCH=win64

# Ends this prefix's Wine server and removes the folder that Wine made for it
# in /tmp (wine-XXXXXX/server-<device>-<inode of the prefix>).
stop_wine() {
    timeout 30 "$wineserver" -k 2>/dev/null || true
    timeout 30 "$wineserver" -w 2>/dev/null || true
    [ -d "$WINEPREFIX" ] || return 0
    local name folder
    name=$(printf 'server-%s-%x' "$(stat -c %D "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
    for folder in "${TMPDIR:-/tmp}"/wine-*/"$name"; do
        [ -d "$folder" ] && rm -rf "$(dirname "$folder")"
    done
    return 0
}
add_exit_trap stop_wine

wine_log=$PWD/build-windows/wine-start.log
wine_failed() {
    echo "Wine cannot start: $1" >&2
    echo "(Wine: $wine, prefix: $WINEPREFIX, DISPLAY=$DISPLAY)" >&2
    [ -s "$wine_log" ] && tail -n 20 "$wine_log" >&2
    exit 1
}

# runs_within SECONDS WHAT COMMAND...: runs the command with its output in the
# log; fails the run when it fails or does not finish in time.
runs_within() {
    local seconds=$1 what=$2 status=0
    shift 2
    timeout "$seconds" "$@" >"$wine_log" 2>&1 || status=$?
    [ "$status" -eq 124 ] && wine_failed "$what did not finish within $seconds s"
    [ "$status" -ne 0 ] && wine_failed "$what failed with status $status"
    return 0
}

# A new prefix for this run. No Mono or Gecko: their installers would wait for
# a click that never comes.
rm -rf "$WINEPREFIX"
[ -x "$wine" ] || wine_failed "$wine is missing (Debian package wine64)"
WINEDLLOVERRIDES="mscoree,mshtml=" runs_within 300 "wineboot --init" "$wine" wineboot --init
# The server writes the registry out when it ends, shortly after its last client.
runs_within 60 "setting up the prefix" "$wineserver" -w
[ -f "$WINEPREFIX/system.reg" ] || wine_failed "wineboot made no prefix"
# One server for the whole run, so that each start of the program is quick.
runs_within 30 "wineserver" "$wineserver" -p
runs_within 120 "a Windows program (cmd.exe)" "$wine" cmd.exe /c echo started
grep -q started "$wine_log" || wine_failed "cmd.exe printed nothing"
echo "Wine: $("$wine" --version)"

# The Windows build's number read, bit for bit against the table.
"$linux_build/tests/number_table/number-table-write" build-windows/number-table.txt
timeout 1200 "$wine" build-windows/tests/number_table/number-table-check.exe <build-windows/number-table.txt

NAVOJNA_EXE=$PWD/build-windows/navojna-gred.exe NAVOJNA_WINE=$wine \
    NAVOJNA_OBJDUMP=x86_64-w64-mingw32-objdump \
    timeout 900 "$linux_build/tests/windows/windows_test"
[ "$zip_checks" -eq 0 ] || {
    echo "The Windows zip failed its checks (above)." >&2
    exit 1
}
