#!/usr/bin/env bash
# Installs the packages a goal needs, only those missing:
#   run      build and start the program (make run, make install)
#   package  also what building the .deb needs (make package)
#   test     also what the whole test suite needs (make test)
#   fuzz     also clang and its libFuzzer, for the fuzz targets (make fuzz)
#   windows  also the MinGW-w64 cross compiler, Wine and NSIS, what scripts/build-qt-windows.sh needs, and what
#            the Windows end-to-end tests need (make windows, make windows-test)
#
# Usage: install-deps.sh [--print] [--os-release FILE] [GOAL]
#   GOAL: run (the default), package, test, fuzz, windows
#   --print            list the packages for this system, one a line, and install nothing
#   --os-release FILE  describe the system by FILE instead of /etc/os-release (also: KQ_OS_RELEASE=FILE)
# On a system this script has no package names for, or without apt, it prints what to install and the
# plain cmake commands, and exits with status 2.
set -euo pipefail

usage() {
    echo "usage: $0 [--print] [--os-release FILE] [run|package|test|fuzz|windows]" >&2
    exit 64
}

goal=run
print_only=0
os_release=${KQ_OS_RELEASE:-/etc/os-release}
while [ $# -gt 0 ]; do
    case $1 in
    --print) print_only=1 ;;
    --os-release)
        [ $# -ge 2 ] || usage
        os_release=$2
        shift
        ;;
    run | package | test | fuzz | windows) goal=$1 ;;
    *) usage ;;
    esac
    shift
done

# Package names by distribution: what every goal needs, then what each goal adds. `test` builds the .deb
# too, so it takes the packaging tools as well. kqprinter draws barcodes and 2D codes with Zint
# (libzint-dev); its tests read them back with zbarimg (zbar-tools).
declare -A run_packages package_packages test_packages fuzz_packages windows_packages
# Debian 12: Qt 6.4, with the HTTP server kqprinter's web view is built on.
run_packages[debian12]="cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev qt6-httpserver-dev qt6-websockets-dev fonts-wqy-microhei libzint-dev"
# Ubuntu 22.04: Qt 6.2 (older than the 6.4 the project is developed with), the serial port module under
# its older name, and the OpenGL headers Qt 6.2's CMake files look for but its -dev package does not pull in.
# Qt's HTTP server came with Qt 6.4: there is none, and kqprinter is built without its web view.
run_packages[ubuntu2204]="cmake g++ make pkg-config qt6-base-dev libqt6serialport6-dev libgl-dev fonts-wqy-microhei libzint-dev"
# Ubuntu 24.04: Qt 6.4.
run_packages[ubuntu2404]="cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev qt6-httpserver-dev qt6-websockets-dev fonts-wqy-microhei libzint-dev"
# The fuzz targets: clang and the package of its version that holds libFuzzer and the sanitizer runtimes.
fuzz_packages[debian12]="clang libclang-rt-14-dev"
fuzz_packages[ubuntu2204]="clang libclang-common-14-dev"
fuzz_packages[ubuntu2404]="clang libclang-rt-18-dev"
for distribution in debian12 ubuntu2204 ubuntu2404; do
    package_packages[$distribution]="dpkg-dev file"
    test_packages[$distribution]="dpkg-dev file libgtest-dev xvfb xdotool x11-utils desktop-file-utils appstream groff-base iproute2 zbar-tools"
    # The Windows build: MinGW-w64's GCC in its posix flavour (std::thread); Wine to run the programs and
    # their tests (wine64 has no commands of its own: wine gives wine, wineserver, wineboot); NSIS for the
    # installer. Qt for Windows is built from the distribution's qt6-base source (dpkg-source,
    # dpkg-architecture) with Ninja, the host Qt (run) giving its tools. Python packs the zip and its icon
    # and plays the printers of the end-to-end tests, which run the window under Xvfb, click with xdotool
    # and read the message box's text from the clipboard with xclip; it also holds the pseudo-terminal the
    # unit tests' COM3 is. The unit tests build GoogleTest from its sources (googletest). Liberation Sans stands
    # in under Wine for the window's Windows faces (Arial's metrics).
    windows_packages[$distribution]="g++-mingw-w64-x86-64-posix wine64 wine nsis ninja-build dpkg-dev python3 xvfb xdotool xclip googletest fonts-liberation"
done
# kqprinter's tests print with receipt libraries from the npm registry, run by Node. Ubuntu 22.04's Node.js 12 is
# too old for them: there, without a newer node and npm, those tests are not built.
test_packages[debian12]+=" nodejs npm"
test_packages[ubuntu2404]+=" nodejs npm"
# The message boxes' test under a Wayland compositor: weston (headless) and Qt's Wayland plugin.
for distribution in debian12 ubuntu2204 ubuntu2404; do
    test_packages[$distribution]+=" weston qt6-wayland"
done
# The web view's browser test: Ubuntu's chromium package only installs a snap, which a container or CI job
# cannot run, so there the test says it was skipped.
test_packages[debian12]+=" chromium"
# The Ansible collection: built with ansible-galaxy, its tests run ansible-playbook and ansible-doc.
for distribution in debian12 ubuntu2204 ubuntu2404; do
    test_packages[$distribution]+=" ansible-core"
done

# Reads the os-release fields this script needs.
ID="" VERSION_ID="" UBUNTU_CODENAME=""
if [ -r "$os_release" ]; then
    while IFS='=' read -r key value; do
        value=${value%\"}
        value=${value#\"}
        case $key in
        ID) ID=$value ;;
        VERSION_ID) VERSION_ID=$value ;;
        UBUNTU_CODENAME) UBUNTU_CODENAME=$value ;;
        esac
    done <"$os_release"
fi

# Ubuntu's derivatives (Linux Mint, Pop!_OS ...) name the Ubuntu release they are built on.
distribution=""
case "$ID:$VERSION_ID:$UBUNTU_CODENAME" in
debian:12:*) distribution=debian12 ;;
ubuntu:22.04:* | *:*:jammy) distribution=ubuntu2204 ;;
ubuntu:24.04:* | *:*:noble) distribution=ubuntu2404 ;;
esac

packages=()
if [ -n "$distribution" ]; then
    read -r -a packages <<<"${run_packages[$distribution]}"
    case $goal in
    package) read -r -a extra <<<"${package_packages[$distribution]}" ;;
    test) read -r -a extra <<<"${test_packages[$distribution]}" ;;
    fuzz) read -r -a extra <<<"${fuzz_packages[$distribution]}" ;;
    windows) read -r -a extra <<<"${windows_packages[$distribution]}" ;;
    *) extra=() ;;
    esac
    packages+=("${extra[@]}")
fi

# What to install and how to build without this script.
manual_route() {
    if [ ${#packages[@]} -gt 0 ]; then
        echo "Install these packages: ${packages[*]}"
    else
        echo "This script has no package names for this system${ID:+ ($ID $VERSION_ID)}. Install:"
        echo "  CMake 3.22 or newer, make, a C++17 compiler (GCC 9 or newer), pkg-config,"
        echo "  the Qt 6 development files of Widgets and SerialPort (Qt 6.4 or newer is what the project is"
        echo "  tested with), Qt HTTP Server and Qt WebSockets (for kqprinter's web view; without them it is"
        echo "  built without), the WenQuanYi Micro Hei font (for the Chinese captions), the Zint barcode"
        echo "  library's development files (for kqprinter's barcodes)"
        case $goal in
        package) echo "  and for the .deb: dpkg-dev (dpkg-shlibdeps) and file" ;;
        test)
            echo "  and for the tests: GoogleTest, Xvfb, xdotool, xdpyinfo and xprop (X11 utilities),"
            echo "  desktop-file-utils, appstream (appstreamcli), groff, dpkg-dev and file, Chromium (headless,"
            echo "  for the web view's browser test), zbarimg (zbar-tools, to read kqprinter's barcodes back),"
            echo "  Node.js and npm, then in tests/kqprinter/npm: npm ci (fills npm's cache, from which the build"
            echo "  installs the receipt libraries kqprinter's tests print with),"
            echo "  and weston with Qt's Wayland plugin (qt6-wayland), for the test under a Wayland compositor"
            ;;
        fuzz) echo "  and for fuzzing: clang with its libFuzzer and sanitizer runtimes (compiler-rt)" ;;
        windows)
            echo "  and for Windows: the MinGW-w64 GCC for x86_64 in its posix thread flavour, Wine (64-bit),"
            echo "  NSIS, Ninja, Python 3, and for the Windows tests Xvfb, xdotool and xclip, and Qt (qtbase) of"
            echo "  the host Qt's version built for x86_64-w64-mingw32:"
            echo "  scripts/build-qt-windows.sh does that on Debian and Ubuntu (with apt and dpkg-dev) and"
            echo "  lists the configure options to use elsewhere"
            ;;
        esac
    fi
    echo
    echo "Then, in this folder:"
    case $goal in
    run)
        echo "  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKQ_TESTS=OFF"
        echo "  cmake --build build -j"
        echo "  ./build/bin/kqsetup                              # start it"
        echo "  cmake --install build --prefix /usr/local        # or install it (as root)"
        ;;
    package)
        echo "  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKQ_TESTS=OFF"
        echo "  cmake --build build -j --target package          # build/kqsetup_<version>_<arch>.deb"
        ;;
    test)
        echo "  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKQ_SANITIZE=ON -DKQ_WERROR=ON"
        echo "  cmake --build build-test -j"
        echo "  ctest --test-dir build-test --output-on-failure"
        ;;
    fuzz)
        echo "  make fuzz                                         # builds build-fuzz/ with clang and runs it"
        ;;
    windows)
        echo "  scripts/build-qt-windows.sh                       # Qt for Windows, once, into ~/.cache/kqsetup/"
        echo "  make windows                                      # build-windows/: the programs, zip and installer"
        ;;
    esac
}

if [ ${#packages[@]} -eq 0 ]; then
    manual_route
    exit 2
fi
if [ "$print_only" -eq 1 ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
    echo "apt-get is not available here." >&2
    manual_route
    exit 2
fi
[ "$distribution" = ubuntu2204 ] &&
    echo "Note: Ubuntu 22.04 has Qt 6.2; the project is developed and tested with Qt 6.4." >&2

# The npm packages of tests/kqprinter/npm, pinned by its package-lock.json, into npm's cache of the user who
# runs this script (not root's, under sudo): the build installs them from there, offline.
fill_npm_cache() {
    [ "$goal" = test ] || return 0
    local folder
    folder=$(mktemp -d)
    cp tests/kqprinter/npm/package.json tests/kqprinter/npm/package-lock.json "$folder"
    echo "Filling npm's cache with the receipt libraries of tests/kqprinter/npm"
    npm ci --prefer-offline --no-audit --no-fund --ignore-scripts --loglevel=error --prefix "$folder"
    rm -rf "$folder"
}

# A package counts as installed when another installed package provides it (a Node.js from elsewhere than
# Debian brings its own npm, and Debian's npm cannot be installed beside it).
provided=" $(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
    sed -n 's/^ii *//p' | sed 's/ *([^)]*)//g; s/,/ /g' | tr '\n' ' ') "
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        [[ $provided == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && { fill_npm_cache; exit 0; }

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Not root and no sudo: as root, run  apt-get install ${missing[*]}" >&2
        exit 2
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fill_npm_cache
