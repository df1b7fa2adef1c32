#!/usr/bin/env bash
# Builds every release file twice and compares the two byte for byte: the
# .deb (scripts/package.sh --deb-only), the .exe and its zip
# (scripts/build-windows.sh), the page and its zip (scripts/build-web.sh).
#
#   first   in this tree, with umask 022, TZ=UTC and LC_ALL=C
#   second  in a new clone of HEAD at another path, with blanks and ž, č, š,
#           with umask 002, TZ=Pacific/Kiritimati (UTC+14) and
#           LC_ALL=sl_SI.UTF-8, after the first, so at another time
#
# Neither is given SOURCE_DATE_EPOCH: each takes it from the last commit. The
# clone shares no build folder with this tree (it fetches and builds freeglut
# anew, as a fresh machine does). A difference fails the run and names the
# file inside the archive, and the part of it, that differs. Then it checks
# that what the archives record as times is the last commit's time.
#
#   scripts/test-reproducible.sh [deb] [windows] [web]   (by default all three)
#
# The clone is of HEAD: with changes not committed, the two would differ, so
# the script refuses to start.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/setup.sh
source scripts/lib/checks.sh

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(deb windows web)
for kind in "${kinds[@]}"; do
    case $kind in
    deb | windows | web) ;;
    *)
        echo "usage: scripts/test-reproducible.sh [deb] [windows] [web]" >&2
        exit 2
        ;;
    esac
done

install_missing_packages git unzip binutils-mingw-w64-x86-64 xz-utils locales
if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
    echo "test-reproducible: the tree has changes not committed; the second build is a clone of HEAD:" >&2
    git status --short >&2
    exit 1
fi
make_test_locale # the second build's locale

declare scratch # set by new_temp_dir
new_temp_dir scratch
second="$scratch/Še ena kopija/Čebelja žaga/navojna gred"

# build_all TREE UMASK TZ LOCALE: builds the release files of the kinds asked
# for in TREE, its output in TREE/build-reproducible/build.log.
build_all() {
    local tree=$1 mask=$2 zone=$3 locale=$4 kind
    mkdir -p "$tree/build-reproducible"
    (
        cd "$tree"
        umask "$mask"
        unset SOURCE_DATE_EPOCH LANGUAGE
        export TZ=$zone LC_ALL=$locale LANG=$locale
        for kind in "${kinds[@]}"; do
            case $kind in
            deb) bash scripts/package.sh --deb-only ;;
            windows) bash scripts/build-windows.sh ;;
            web) bash scripts/build-web.sh ;;
            esac
        done
    ) >"$tree/build-reproducible/build.log" 2>&1 || {
        tail -n 40 "$tree/build-reproducible/build.log" >&2
        echo "test-reproducible: the build in $tree failed (its log: $tree/build-reproducible/build.log)" >&2
        exit 1
    }
}

started=$SECONDS
echo "First build, here ($PWD): umask 022, TZ=UTC, LC_ALL=C"
build_all "$PWD" 022 UTC C
first_took=$((SECONDS - started))
echo "Second build, in $second: umask 002, TZ=Pacific/Kiritimati, LC_ALL=sl_SI.UTF-8"
(umask 002 && mkdir -p "$(dirname "$second")" && git clone -q --no-hardlinks "$PWD" "$second" &&
    git -C "$second" checkout -q --detach "$(git rev-parse HEAD)")
make_test_locale # again: an install during the first build may have dropped it
started=$SECONDS
build_all "$second" 002 Pacific/Kiritimati sl_SI.UTF-8
echo "The builds took $first_took s here and $((SECONDS - started)) s in the clone"

# --- What differs, named as far down as it goes ---------------------------

# explain A B NAME: says which file inside A and B (both called NAME) differs,
# by NAME's kind, and how.
explain() {
    local a=$1 b=$2 name=$3 said
    case $name in
    *.deb) said=$(explain_ar "$a" "$b" "$name") ;;
    *.tar | *.tar.xz | *.tar.gz | *.tar.zst) said=$(explain_tar "$a" "$b" "$name") ;;
    *.zip) said=$(explain_zip "$a" "$b" "$name") ;;
    *.exe) said=$(explain_pe "$a" "$b" "$name") ;;
    *) said= ;;
    esac
    if [ -n "$said" ]; then
        printf '%s\n' "$said"
    else
        # Alike entries and listings: what differs is in the archive's own
        # records (an entry's other times, its owner, its extra fields).
        explain_bytes "$a" "$b" "$name"
    fi
}

# explain_members A_DIR B_DIR NAME: each file that is in one of the folders
# only or that differs between them.
explain_members() {
    local a=$1 b=$2 name=$3 member
    while IFS= read -r member; do
        if [ ! -e "$a/$member" ] || [ ! -e "$b/$member" ]; then
            echo "$name: $member is in one build only"
        elif ! cmp -s "$a/$member" "$b/$member"; then
            explain "$a/$member" "$b/$member" "$name: $member"
        fi
    done < <({ (cd "$a" && find . -type f) && (cd "$b" && find . -type f); } | sed 's|^\./||' | LC_ALL=C sort -u)
}

new_pair() {
    local dir
    dir=$(mktemp -d "$scratch/pair.XXXXXX")
    mkdir "$dir/a" "$dir/b"
    echo "$dir"
}

explain_ar() {
    local pair
    pair=$(new_pair)
    same_lines "$3: the ar members (ar tv)" "$(ar tv "$1")" "$(ar tv "$2")" || true
    (cd "$pair/a" && ar x "$1") && (cd "$pair/b" && ar x "$2")
    explain_members "$pair/a" "$pair/b" "$3"
}

explain_tar() {
    local pair
    pair=$(new_pair)
    same_lines "$3: the members, modes, owners and times (tar tv)" \
        "$(TZ=UTC tar -tvf "$1" --full-time)" "$(TZ=UTC tar -tvf "$2" --full-time)" || true
    tar -xf "$1" -C "$pair/a" && tar -xf "$2" -C "$pair/b"
    explain_members "$pair/a" "$pair/b" "$3"
}

explain_zip() {
    local pair
    pair=$(new_pair)
    same_lines "$3: the entries, modes and times (zipinfo)" \
        "$(TZ=UTC zipinfo -T -l "$1" | tail -n +2)" "$(TZ=UTC zipinfo -T -l "$2" | tail -n +2)" || true
    unzip -q "$1" -d "$pair/a" && unzip -q "$2" -d "$pair/b"
    explain_members "$pair/a" "$pair/b" "$3"
}

# A Windows program: its headers (the time stamp is there), then each section.
explain_pe() {
    local a=$1 b=$2 name=$3 section pair found=false
    same_lines "$name: the PE headers (objdump -p)" \
        "$(x86_64-w64-mingw32-objdump -p "$a" | sed 1,2d)" "$(x86_64-w64-mingw32-objdump -p "$b" | sed 1,2d)" ||
        found=true
    pair=$(new_pair)
    for section in $(x86_64-w64-mingw32-objdump -h "$a" | awk '$1 ~ /^[0-9]+$/ { print $2 }'); do
        x86_64-w64-mingw32-objcopy -O binary --only-section="$section" "$a" "$pair/a/s" 2>/dev/null || continue
        x86_64-w64-mingw32-objcopy -O binary --only-section="$section" "$b" "$pair/b/s" 2>/dev/null || {
            echo "$name: section $section is in one build only"
            continue
        }
        cmp -s "$pair/a/s" "$pair/b/s" || { echo "$name: section $section differs"; found=true; }
    done
    $found || explain_bytes "$a" "$b" "$name"
}

explain_bytes() {
    local a=$1 b=$2 name=$3
    case $(file -b --mime-type "$a") in
    application/x-pie-executable | application/x-executable | application/x-sharedlib)
        same_lines "$name: its notes (the build ID)" "$(readelf -n "$a")" "$(readelf -n "$b")" || true
        ;;
    text/*)
        echo "$name differs, first in line $(cmp "$a" "$b" | sed -n 's/.* line //p'):"
        diff <(cut -c 1-120 "$a") <(cut -c 1-120 "$b") | grep '^[<>]' | sed -n 1,6p
        return
        ;;
    esac
    echo "$name differs: $(cmp "$a" "$b" | sed 's/^[^ ]* [^ ]* //'), $(cmp -l "$a" "$b" | wc -l) bytes in all"
}

# --- The comparisons ---------------------------------------------------------

version=$(git show HEAD:CMakeLists.txt | sed -n 's/^project([^ ]* VERSION \([^ ]*\) .*/\1/p')
arch=$(dpkg --print-architecture)
files=()
for kind in "${kinds[@]}"; do
    case $kind in
    deb) files+=("dist/navojna-gred_${version}_$arch.deb") ;;
    windows) files+=(build-windows/navojna-gred.exe "build-windows/navojna-gred-$version-win64.zip") ;;
    web) files+=(build-web/navojna-gred.html "build-web/navojna-gred-$version-web.zip") ;;
    esac
done

alike() {
    [ -f "$1" ] || { echo "the first build made no $1"; return 1; }
    [ -f "$second/$1" ] || { echo "the second build made no $1"; return 1; }
    cmp -s "$1" "$second/$1" && return 0
    echo "$1 differs between $PWD and $second:"
    explain "$PWD/$1" "$second/$1" "$1"
    return 1
}
for file in "${files[@]}"; do
    check "$file: the same bytes from both builds" alike "$file"
done

# The times the archives record are the last commit's, not the build's.
commit_time=$(git log -1 --format=%ct)
times_are_the_commit() {
    local file=$1 expected found
    case $file in
    *.deb)
        expected=$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
        found=$(dpkg-deb --fsys-tarfile "$file" | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
        ;;
    *.zip)
        expected=$(TZ=UTC date -d "@$commit_time" '+%Y%m%d.%H%M%S')
        found=$(TZ=UTC zipinfo -T -l "$file" | awk '$1 ~ /^[-d]/ { print $8 }' | sort -u)
        ;;
    esac
    same_lines "the times in $file" "$expected" "$found"
}
for file in "${files[@]}"; do
    case $file in
    *.deb | *.zip) check "$file: its entries carry the last commit's time" times_are_the_commit "$second/$file" ;;
    esac
done
checks_summary "reproducible release"
