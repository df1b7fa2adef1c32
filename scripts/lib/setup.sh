# shellcheck shell=bash
# Sourced by the scripts in scripts/ and by bench/measure.sh: the Debian packages
# the project needs, exit traps that add up, temporary folders, the project's
# version, a build, the Linux test build, archives of paths with any letters,
# the settings and the zips of a release, the test display, the tests'
# locale, Debian's Node modules, and bounded waits for a process to end.

packages=(
    cmake make g++ clang libclang-rt-14-dev pkg-config
    freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
    libgtest-dev libbenchmark-dev libpng-dev libfast-float-dev libgmp-dev
    xvfb libx11-dev libxtst-dev netpbm tmux
    openbox locales weston xwayland
)

# What the screen-reader test of the page needs beside the browsers: Orca, the
# AT-SPI bus and its Python bindings, a session bus, xdotool for its keys and
# xprop to see the window manager up (tests/web/screen_reader.js).
# shellcheck disable=SC2034 # used by scripts/test-web.sh
screen_reader_packages=(
    orca at-spi2-core dbus dbus-x11 python3-pyatspi gir1.2-atspi-2.0 xdotool x11-utils openbox
)

# How long an install waits for another apt-get or dpkg to finish (seconds).
apt_lock_timeout=${NAVOJNA_APT_LOCK_TIMEOUT:-900}

# add_exit_trap COMMAND: runs COMMAND when the shell exits, before the exit
# traps set earlier (so a later resource goes first), and keeps those. A
# failing COMMAND neither stops the others nor changes the exit status.
add_exit_trap() {
    local command=$1 current previous=
    current=$(trap -p EXIT)
    if [ -n "$current" ]; then
        eval "set -- $current" # trap -- 'COMMANDS' EXIT
        previous=$3
    fi
    trap -- "{ $command; } || true${previous:+; $previous}" EXIT
}

# new_temp_dir NAME: makes a temporary folder, removed when the shell exits,
# whether the run passed or failed, and stores its path in the variable NAME.
new_temp_dir() {
    local new_temp_dir_path # a name no caller's variable has
    new_temp_dir_path=$(mktemp -d "${TMPDIR:-/tmp}/navojna-gred.XXXXXX")
    add_exit_trap "rm -rf $(printf %q "$new_temp_dir_path")"
    printf -v "$1" %s "$new_temp_dir_path"
}

# project_version BUILD_DIR: the version that CMake took from project() in the
# top CMakeLists.txt, as configured in BUILD_DIR.
project_version() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")
    [ -n "$version" ] || {
        echo "no project version in $1/CMakeCache.txt" >&2
        return 1
    }
    echo "$version"
}

# release_build_settings: what makes a release the same bytes from any clone,
# umask, time zone, locale and hour, for the script that builds it.
# - SOURCE_DATE_EPOCH, the time that the archives, the .deb's members and the
#   .exe's time stamp carry: as given, else the last commit's time, else (in a
#   tree without Git) the changelog's date.
# - umask 022, as dpkg-buildpackage sets it: CPack and the archives take the
#   modes of the files and folders that the build makes.
# - TZ=UTC: a zip entry's time is a DOS time, written in local time.
release_build_settings() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
            SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
    fi
    [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || {
        echo "SOURCE_DATE_EPOCH is not a number of seconds: $SOURCE_DATE_EPOCH" >&2
        exit 1
    }
    export SOURCE_DATE_EPOCH
    umask 022
    export TZ=UTC
}

# release_zip ZIP FOLDER NAME...: writes ZIP with the files NAME... of FOLDER
# (names relative to it), entries in the order given, each with the times
# SOURCE_DATE_EPOCH (release_build_settings), mode 0644 or, where
# executable, 0755.
release_zip() {
    local zip=$1 folder=$2 name
    shift 2
    [[ $zip == /* ]] || zip=$PWD/$zip
    for name in "$@"; do
        if [ -x "$folder/$name" ]; then chmod 0755 "$folder/$name"; else chmod 0644 "$folder/$name"; fi
    done
    rm -f "$zip"
    # CMake's archives give every time of an entry (modified, accessed,
    # changed) as SOURCE_DATE_EPOCH where it is set; --mtime would set only
    # the first.
    (cd "$folder" && utf8_names cmake -E tar cf "$zip" --format=zip "$@")
}

# install_missing_packages [PACKAGE...]: installs those of the given packages
# (by default the list above) that are not installed yet. While another
# apt-get or dpkg holds the lock it waits, up to $apt_lock_timeout seconds.
install_missing_packages() {
    local missing=() p
    [ $# -eq 0 ] && set -- "${packages[@]}"
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    echo "(if another apt-get or dpkg is running, this waits up to $apt_lock_timeout s for it)"
    apt_get_update
    DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$apt_lock_timeout" \
        install -y --no-install-recommends "${missing[@]}" </dev/null
}

# install_npm_packages: the npm packages of package.json (axe-core for the
# web tests, ESLint for the style check), at the versions of package-lock.json,
# into node_modules/ at the top; again only when the lock file has changed.
install_npm_packages() {
    install_missing_packages nodejs
    command -v npm >/dev/null || install_missing_packages npm
    [ -f node_modules/.package-lock.json ] && [ node_modules/.package-lock.json -nt package-lock.json ] &&
        return 0
    npm ci --no-audit --no-fund --loglevel=error </dev/null
}

# apt-get update, waiting for the lock of the package lists: apt waits for
# dpkg's lock (DPkg::Lock::Timeout) but fails at once on that one.
apt_get_update() {
    local deadline=$((SECONDS + apt_lock_timeout)) errors said=false status
    errors=$(mktemp)
    while :; do
        status=0
        apt-get -o "DPkg::Lock::Timeout=$apt_lock_timeout" update </dev/null 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        $said || {
            echo "Waiting for the package lists: $(grep -m 1 'Could not get lock' "$errors" | sed 's/^E: //')"
            said=true
        }
        sleep 1 # the next try; the deadline above bounds the whole wait
    done
}

# configure_build DIR [cmake options...]: configures DIR as the tests build it.
configure_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@"
}

# build DIR [cmake options...]: configures DIR and builds every target.
build() {
    configure_build "$@"
    cmake --build "$1" -j "$(nproc)"
}

# build_linux_tests TARGET...: builds these targets of the Linux test build,
# ${LINUX_BUILD:-build}, configuring it first where that has not been done,
# and names it in linux_build. The Windows and web tests run the Linux
# program and its helpers from there.
build_linux_tests() {
    linux_build=${LINUX_BUILD:-build}
    [ -f "$linux_build/CMakeCache.txt" ] || configure_build "$linux_build" >/dev/null
    cmake --build "$linux_build" -j "$(nproc)" --target "$@"
}

# utf8_names COMMAND...: runs COMMAND in the C library's own UTF-8 locale
# (libc-bin's C.UTF-8, on every Debian machine). CMake's archives (cpack,
# cmake -E tar) reach files through libarchive, which converts file names by
# the locale's character set: without a locale a path with ž, č or š cannot be
# read, and cpack fails or cmake -E tar lists nothing with status 0.
utf8_names() {
    LC_ALL=C.UTF-8 "$@"
}

# use_test_display: the display the tests draw on (use_virtual_display_unless_set)
# with Mesa's software renderer, so that pictures are the same on every machine.
use_test_display() {
    use_virtual_display_unless_set
    export LIBGL_ALWAYS_SOFTWARE=1
}

# make_test_locale: the terminal and end-to-end tests also run the program in
# a locale with a decimal comma, sl_SI.UTF-8, and the second build of
# test-reproducible.sh builds in it; a fresh machine has not generated it. It is listed in /etc/locale.gen as well as generated: the
# locales package and locale-gen, run by a later install, rebuild the locale
# archive from that list alone and drop every locale it does not name. Called
# again right before the tests that need it, in case one did so in between.
test_locale=sl_SI.UTF-8
make_test_locale() {
    local entry="$test_locale UTF-8" listed=true
    grep -qx "$entry" /etc/locale.gen 2>/dev/null || listed=false
    if $listed && locale -a 2>/dev/null | grep -qx 'sl_SI.utf8'; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "The tests need the locale $test_locale, listed in /etc/locale.gen so that it stays. Add it with:" >&2
        echo "  echo '$entry' | sudo tee -a /etc/locale.gen && sudo locale-gen" >&2
        exit 1
    fi
    if ! $listed; then
        echo "Listing the locale $test_locale in /etc/locale.gen, so that a rebuild of the locale archive keeps it"
        # sed -i writes a new file and renames it: a reader never sees half.
        if grep -qx "# *$entry" /etc/locale.gen 2>/dev/null; then
            sed -i "s/^# *$entry\$/$entry/" /etc/locale.gen
        else
            echo "$entry" >>/etc/locale.gen
        fi
    fi
    if ! locale -a 2>/dev/null | grep -qx 'sl_SI.utf8'; then
        if [ -n "${test_locale_made:-}" ]; then
            echo "The locale $test_locale was gone (a package install since rebuilt the locale archive); generating it again"
        else
            echo "Generating the locale $test_locale for the tests"
        fi
        localedef -i sl_SI -f UTF-8 "$test_locale"
    fi
    test_locale_made=1
    locale -a 2>/dev/null | grep -qx 'sl_SI.utf8' || {
        echo "The locale $test_locale is still not there after localedef" >&2
        exit 1
    }
}

# use_debian_node_modules: Node finds the modules of Debian's node-* packages
# (acorn for emcc, ws for the browser tests), which Debian keeps in a folder of
# its own where a node does not look unasked.
use_debian_node_modules() {
    case ":${NODE_PATH:-}:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ;;
    esac
}

# wait_for_exit PID SECONDS: waits for the child PID to end, at most SECONDS,
# and kills it if it has not. Returns its exit status, or 124 when it was
# killed.
wait_for_exit() {
    local pid=$1 deadline=$((SECONDS + $2)) status=0
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return 124
    fi
    wait "$pid" || status=$?
    return "$status"
}

# use_virtual_display_unless_set: keeps DISPLAY when it is set, else starts a
# virtual X server (start_virtual_display).
use_virtual_display_unless_set() {
    [ -n "${DISPLAY:-}" ] || start_virtual_display
}

# start_virtual_display: starts Xvfb with a screen of $virtual_screen
# (WIDTHxHEIGHTxDEPTH, by default 1280x1024x24), exports DISPLAY and stops the server when
# the shell exits. Xvfb picks a free display itself (-displayfd) and writes
# its number once it accepts clients, so there is no race with another server
# taking the same number, and that number is the sign that it is ready.
start_virtual_display() {
    local dir number=
    new_temp_dir dir
    mkfifo "$dir/display"
    # -noreset: by default the server resets when its last client leaves, and
    # refuses whoever connects during the reset.
    Xvfb -displayfd 3 -screen 0 "${virtual_screen:-1280x1024x24}" -nolisten tcp -noreset \
        3>"$dir/display" </dev/null >"$dir/log" 2>&1 &
    xvfb_pid=$!
    add_exit_trap stop_virtual_display
    # Ends with the number, or at EOF when Xvfb exits first, or after 30 s.
    read -r -t 30 number <"$dir/display" || true
    if ! [[ "$number" =~ ^[0-9]+$ ]]; then
        echo "Xvfb did not start within 30 s:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    export DISPLAY=":$number"
}

stop_virtual_display() {
    [ -n "${xvfb_pid:-}" ] || return 0
    kill "$xvfb_pid" 2>/dev/null || true
    # Gone within 10 s, with its socket and lock file, or killed.
    local deadline=$((SECONDS + 10))
    while kill -0 "$xvfb_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}
