#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64, DLLs, release) from Debian's source package of the Qt installed
# here, whose tools (moc, rcc, uic ...) serve as the host tools, into a cache folder:
#   ${KQ_QT_WINDOWS:-~/.cache/kqsetup/qt-<version>-mingw64}
# A complete cache (its stamp, written last, names this source and these options) is left as it is, so
# only a fresh machine or a change of version or options pays for the build (about 20 minutes of two cores).
# Builds with JOBS jobs (default: all cores). Needs the packages of `scripts/install-deps.sh windows`.
#
# Usage: build-qt-windows.sh    prints the cache folder on its last line
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}

# Debian builds its host Qt from the source package qt6-base; the same version's source gives a Windows Qt
# that the host tools match.
# Zint's version is the one of the installed libzint-dev, whose header the Linux build uses.
for package in qt6-base-dev libzint-dev; do
    if ! dpkg-query -W -f='${Status}' $package 2>/dev/null | grep -q 'install ok installed'; then
        echo "$package is missing: run scripts/install-deps.sh windows first." >&2
        exit 1
    fi
done
read -r source_package source_version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' qt6-base-dev)
upstream_version=${source_version#*:}
upstream_version=${upstream_version%%[+-]*}
prefix=${KQ_QT_WINDOWS:-$HOME/.cache/kqsetup/qt-$upstream_version-mingw64}
prefix=${prefix%/}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# Only the modules the programs and their tests link: Core, Gui, Widgets, Network, Test. The platform
# plugins (windows, offscreen) come with Gui. Direct2D 1.1 is left out because MinGW's headers lack parts
# of it; the plain direct2d feature must stay, or the windows platform plugin does not link. Tablet events
# are left out because Debian's source has no Wintab header (a file it excludes), which the windows
# platform plugin's tablet support includes.
options=(-release -shared -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-openssl
    -qt-zlib -qt-libpng -qt-pcre -qt-harfbuzz -qt-freetype
    -no-feature-direct2d1_1 -no-feature-tabletevent
    -no-feature-sql -no-feature-printsupport -no-feature-concurrent -no-feature-xml)
stamp_text="$source_package $source_version x86_64-w64-mingw32 ${options[*]}"
stamp=$prefix/kqsetup-qt-windows.stamp
marker=$prefix/.kqsetup-qt-windows

# Zint: the library alone, static (kqprinter.exe then needs no DLL of it), without PNG (kqprinter draws
# Zint's bitmap itself), without its Qt backend and programs.
read -r zint_package zint_version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' libzint-dev)
zint_options=(-DCMAKE_BUILD_TYPE=Release -DZINT_STATIC=ON -DZINT_USE_PNG=OFF -DZINT_USE_QT=OFF)
zint_stamp_text="$zint_package $zint_version x86_64-w64-mingw32 ${zint_options[*]}"
zint_stamp=$prefix/kqsetup-zint-windows.stamp

# The mirror and suite that gave an installed binary package, from apt's own lists: "mirror suite/component".
mirror_of() {
    # madison pads its columns (a short version is right-aligned), so fields are compared trimmed.
    apt-cache madison "$1" |
        awk -F'|' -v version="$(dpkg-query -W -f='${Version}' "$1")" \
            '{ gsub(/^ +| +$/, "", $2) } $2 == version && $3 ~ / Packages *$/ { split($3, f, " "); print f[1], f[2]; exit }'
}

# fetch_source BINARY SOURCE VERSION FOLDER: the source package VERSION of SOURCE, unpacked into
# FOLDER/unpacked, through a private apt setup with one deb-src entry for the mirror that gave BINARY: the
# system's sources and lists stay as they are, and no root is needed. The archive keys are the system's.
fetch_source() {
    local binary=$1 source=$2 version=$3 folder=$4 mirror suite_component
    read -r mirror suite_component < <(mirror_of "$binary") || true
    if [ -z "${mirror:-}" ]; then
        echo "apt knows no mirror for the installed $binary; run apt-get update (as root) first." >&2
        exit 1
    fi
    mkdir -p "$folder/apt/lists/partial" "$folder/apt/cache/archives/partial" "$folder/apt/parts" "$folder/source"
    echo "deb-src $mirror ${suite_component%%/*} ${suite_component#*/}" >"$folder/apt/sources.list"
    local apt_private=(-o "Dir::Etc::SourceList=$folder/apt/sources.list"
        -o "Dir::Etc::SourceParts=$folder/apt/parts" -o "Dir::State::Lists=$folder/apt/lists"
        -o "Dir::Cache=$folder/apt/cache" -o "APT::Sandbox::User=$(id -un)")
    echo "== Fetching $source $version from $mirror $suite_component"
    apt-get "${apt_private[@]}" -q update
    (cd "$folder/source" && apt-get "${apt_private[@]}" -q source --download-only "$source=$version")
    dpkg-source -x "$folder/source/${source}_${version#*:}.dsc" "$folder/unpacked"
}

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    echo "Qt for Windows is complete (nothing to do)."
else
    # The folder is emptied before a build: refuse one this script did not make.
    if [ -e "$prefix" ] && [ ! -e "$marker" ] && [ -n "$(ls -A "$prefix")" ]; then
        echo "$prefix holds files this script did not put there; empty it or set KQ_QT_WINDOWS to another folder." >&2
        exit 1
    fi
    work=$prefix.build
    rm -rf "$work" "$prefix"
    mkdir -p "$work" "$prefix"
    touch "$marker"
    fetch_source qt6-base-dev "$source_package" "$source_version" "$work"

    # The toolchain file goes into the cache: Qt's own toolchain file (lib/cmake/Qt6/qt.toolchain.cmake),
    # which builds for this Qt use, loads it by its path.
    cp "$repo/cmake/mingw-w64.cmake" "$prefix/mingw-w64.cmake"

    echo "== Configuring Qt"
    mkdir -p "$work/build"
    (cd "$work/build" && "$work/unpacked/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
        "${options[@]}" -- -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake")
    echo "== Building Qt with $jobs jobs"
    cmake --build "$work/build" --parallel "$jobs"
    cmake --install "$work/build"

    # Complete means the libraries and plugins the programs load are in place.
    for file in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Network.dll bin/Qt6Test.dll \
        plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll lib/cmake/Qt6/qt.toolchain.cmake; do
        if [ ! -f "$prefix/$file" ]; then
            echo "The build left no $prefix/$file." >&2
            exit 1
        fi
    done
    rm -rf "$work"
    echo "$stamp_text" >"$stamp"
    echo "Qt for Windows is complete."
fi

# Zint goes where the Qt toolchain file makes CMake look (include/, lib/), so the project finds it there.
if [ -f "$zint_stamp" ] && [ "$(cat "$zint_stamp")" = "$zint_stamp_text" ]; then
    echo "Zint for Windows is complete (nothing to do)."
else
    work=$prefix.build-zint
    rm -rf "$work"
    mkdir -p "$work"
    fetch_source libzint-dev "$zint_package" "$zint_version" "$work"
    echo "== Building Zint"
    cmake -S "$work/unpacked" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
        "${zint_options[@]}"
    cmake --build "$work/build" --parallel "$jobs" --target zint-static
    install -m 644 "$work/build/backend/libzint-static.a" "$prefix/lib/libzint-static.a"
    install -m 644 "$work/unpacked/backend/zint.h" "$prefix/include/zint.h"
    install -d "$prefix/share/doc/zint"
    install -m 644 "$work/unpacked/LICENSE" "$prefix/share/doc/zint/LICENSE"
    rm -rf "$work"
    echo "$zint_stamp_text" >"$zint_stamp"
    echo "Zint for Windows is complete."
fi
echo "$prefix"
