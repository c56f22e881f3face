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
if ! dpkg-query -W -f='${Status}' qt6-base-dev 2>/dev/null | grep -q 'install ok installed'; then
    echo "Qt's host tools are missing: run scripts/install-deps.sh windows first." >&2
    exit 1
fi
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

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    echo "Qt for Windows is complete (nothing to do):"
    echo "$prefix"
    exit 0
fi

# The folder is emptied before a build: refuse one this script did not make.
if [ -e "$prefix" ] && [ ! -e "$marker" ] && [ -n "$(ls -A "$prefix")" ]; then
    echo "$prefix holds files this script did not put there; empty it or set KQ_QT_WINDOWS to another folder." >&2
    exit 1
fi

# The mirror and suite that gave the installed qt6-base-dev, from apt's own lists.
read -r mirror suite_component < <(apt-cache madison qt6-base-dev |
    awk -F' [|] ' -v version="$(dpkg-query -W -f='${Version}' qt6-base-dev)" \
        '$2 == version && $3 ~ / Packages$/ { split($3, f, " "); print f[1], f[2]; exit }')
if [ -z "${mirror:-}" ]; then
    echo "apt knows no mirror for the installed qt6-base-dev; run apt-get update (as root) first." >&2
    exit 1
fi
suite=${suite_component%%/*}
component=${suite_component#*/}

work=$prefix.build
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$work/source" "$prefix"
touch "$marker"

# A private apt setup with one deb-src entry for that mirror: the system's sources and lists stay as they
# are, and no root is needed. The archive keys are the system's.
echo "deb-src $mirror $suite $component" >"$work/apt/sources.list"
apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=$(id -un)")
echo "== Fetching $source_package $source_version from $mirror $suite/$component"
apt-get "${apt_private[@]}" -q update
(cd "$work/source" && apt-get "${apt_private[@]}" -q source --download-only "$source_package=$source_version")
dpkg-source -x "$work/source/${source_package}_${source_version#*:}.dsc" "$work/source/qtbase"

# The toolchain file goes into the cache: Qt's own toolchain file (lib/cmake/Qt6/qt.toolchain.cmake), which
# builds for this Qt use, loads it by its path.
cp "$repo/cmake/mingw-w64.cmake" "$prefix/mingw-w64.cmake"

echo "== Configuring"
mkdir -p "$work/build"
(cd "$work/build" && "$work/source/qtbase/configure" -prefix "$prefix" -xplatform win32-g++ -qt-host-path /usr \
    "${options[@]}" -- -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake")
echo "== Building with $jobs jobs"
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
echo "Qt for Windows is complete:"
echo "$prefix"
