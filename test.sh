#!/usr/bin/env bash
# Sets everything up, builds, and runs every test on virtual desktops (Xvfb + openbox).
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
"$top/scripts/setup.sh"
"$top/scripts/check-format.sh"
build="${KORVALE_BUILD_DIR:-$top/build}"
export CCACHE_DIR="${CCACHE_DIR:-$top/.cache/ccache}" CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
cmake --build "$build"
# The benchmarks are built too, so that they keep compiling; they run only when asked.
cmake --build "$build" --target benchmarks
cd "$build"
"$top/scripts/ctest-on-desktops.sh" --output-on-failure "$@"
