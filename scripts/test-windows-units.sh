#!/usr/bin/env bash
# The unit and table suites for Windows (tests/CMakeLists.txt names them), cross-built in build-windows-test/
# (Release, warnings as errors) and run by ctest under Wine, in a prefix of that folder's own.
# Needs the packages of `scripts/install-deps.sh windows`; the Qt for Windows comes from
# scripts/build-qt-windows.sh (its cache, or a build on a fresh machine). JOBS: build and test jobs.
#
# Usage: test-windows-units.sh [ctest argument...]    e.g. -R decoder
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
jobs=${JOBS:-$(nproc)}
build=build-windows-test

started=$SECONDS
qt=$(scripts/build-qt-windows.sh | tail -n 1)
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKQ_TESTS=ON -DKQ_WERROR=ON
cmake --build "$build" -j "$jobs"
built=$SECONDS
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
echo "Windows unit suites: configure and build $((built - started)) s, run under Wine $((SECONDS - built)) s"
exit $status
