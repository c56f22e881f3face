#!/usr/bin/env bash
# Packs the Windows build: BUILD/kqsetup-<version>-windows-x64.zip (the programs, the Qt and MinGW DLLs and
# Qt plugins they load, kqprinter's font, README, licence texts, icon) and
# BUILD/kqsetup-<version>-windows-x64-setup.exe (NSIS).
# The DLLs are those the programs and plugins import, found by reading their import tables, so the zip holds
# what they load and nothing more.
#
# Usage: pack-windows.sh [BUILD]    BUILD: the configured and built Windows tree (default build-windows)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build-windows}" && pwd)
cache=$build/CMakeCache.txt
[ -f "$cache" ] || { echo "$build is not a configured build tree" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")
qt_core_dir=$(sed -n 's/^Qt6Core_DIR:PATH=//p' "$cache")
[ -n "$version" ] && [ -n "$qt_core_dir" ] || { echo "$cache names no project version or Qt6Core_DIR" >&2; exit 1; }
qt=$(cd "$qt_core_dir/../../.." && pwd)
# The MinGW runtime: libstdc++ and libgcc of the posix GCC, winpthreads.
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
dll_folders=("$qt/bin" "$gcc_runtime" /usr/x86_64-w64-mingw32/lib)

name=kqsetup-$version-windows-x64
stage=$build/pack/$name
# The installer is written last: when nothing it packs is newer, both packages are up to date.
if [ -f "$build/$name.zip" ] && [ -f "$build/$name-setup.exe" ] &&
    [ -z "$(find "$build/bin" "$qt/bin" "$qt/plugins" "$repo/README.md" "$repo/data/icons/hicolor" \
        "$repo/packaging/windows" "$0" -newer "$build/$name-setup.exe" -print -quit)" ]; then
    echo "The Windows packages are up to date:"
    echo "$build/$name.zip"
    echo "$build/$name-setup.exe"
    exit 0
fi
rm -rf "$build/pack" "$build/$name.zip" "$build/$name-setup.exe"
mkdir -p "$stage/licences"

for program in kqsetup kqctl kqprinter; do
    cp "$build/bin/$program.exe" "$stage/"
done
# The platform plugins: windows, and offscreen for kqprinter --no-window (a log on standard output, no window);
# the style plugin that gives the native look. They load from beside the program.
mkdir -p "$stage/platforms" "$stage/styles"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# kqprinter's paper font, which Windows lacks: the build put Debian's WenQuanYi Micro Hei where kqprinter
# looks for it, fonts/ beside the program.
mkdir -p "$stage/fonts"
cp "$build/bin/fonts/wqy-microhei.ttc" "$stage/fonts/"

# Follows the import tables: a DLL found in Qt's or MinGW's folders is copied beside the programs; any other
# is the system's (KERNEL32, USER32 ...). A Qt or MinGW library found nowhere is an error.
declare -A copied=()
queue=("$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -n "${copied[$key]:-}" ] && continue
        found=""
        for folder in "${dll_folders[@]}"; do
            found=$(find "$folder" -maxdepth 1 -iname "$dll" -print -quit)
            [ -n "$found" ] && break
        done
        if [ -z "$found" ]; then
            case $key in
            qt6* | libstdc++* | libgcc* | libwinpthread*)
                echo "$file needs $dll, which is in none of ${dll_folders[*]}" >&2
                exit 1
                ;;
            esac
            continue
        fi
        copied[$key]=1
        cp "$found" "$stage/"
        queue+=("$stage/$(basename "$found")")
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done

cp "$repo/README.md" "$stage/README.md"
# Qt is used under the LGPL version 3 (which builds on the GPL version 3); Debian's copyright file of
# qt6-base lists Qt's and its bundled libraries' (zlib, libpng, PCRE2, HarfBuzz, FreeType) terms.
cp /usr/share/common-licenses/LGPL-3 "$stage/licences/Qt-LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licences/GPL-3.txt"
cp /usr/share/doc/qt6-base-dev/copyright "$stage/licences/Qt-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licences/MinGW-GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/MinGW-w64-winpthreads-copyright.txt"
# WenQuanYi Micro Hei is used under the Apache License 2.0 (one of its two licences).
cp /usr/share/doc/fonts-wqy-microhei/copyright "$stage/licences/WenQuanYi-Micro-Hei-copyright.txt"
cp /usr/share/common-licenses/Apache-2.0 "$stage/licences/Apache-2.0.txt"
# Zint, linked statically into kqprinter, when build-qt-windows.sh put it beside Qt.
if [ -f "$qt/share/doc/zint/LICENSE" ]; then
    cp "$qt/share/doc/zint/LICENSE" "$stage/licences/Zint-LICENSE.txt"
fi
python3 "$repo/packaging/windows/make-ico.py" "$stage/kqsetup.ico" "$repo"/data/icons/hicolor/*/apps/kqsetup.png

(cd "$build/pack" && python3 -m zipfile -c "$build/$name.zip" "$name")

# The installer's file lists: what install.nsh puts in place, uninstall.nsh removes, and nothing else.
lists=$build/pack/nsis
mkdir -p "$lists"
: >"$lists/install.nsh"
: >"$lists/uninstall.nsh"
(cd "$stage" && find . -type d | sort) | while read -r folder; do
    folder=${folder#.}
    echo "SetOutPath \"\$INSTDIR${folder//\//\\}\"" >>"$lists/install.nsh"
    (cd "$stage$folder" && find . -maxdepth 1 -type f | sort) | while read -r file; do
        file=${file#./}
        echo "File \"$stage$folder/$file\"" >>"$lists/install.nsh"
        echo "Delete \"\$INSTDIR${folder//\//\\}\\$file\"" >>"$lists/uninstall.nsh"
    done
done
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
    folder=${folder#.}
    echo "RMDir \"\$INSTDIR${folder//\//\\}\"" >>"$lists/uninstall.nsh"
done
makensis -V2 -NOCD -DVERSION="$version" -DSOURCE="$stage" -DFILES="$lists" \
    -DOUTFILE="$build/$name-setup.exe" "$repo/packaging/windows/kqsetup.nsi"

echo "$build/$name.zip"
echo "$build/$name-setup.exe"
