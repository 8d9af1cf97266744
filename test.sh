#!/usr/bin/env bash
# Sets everything up, builds, and runs every test under a virtual display.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
"$top/scripts/setup.sh"
build="${KORVALE_BUILD_DIR:-$top/build}"
export CCACHE_DIR="${CCACHE_DIR:-$top/.cache/ccache}" CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
cmake --build "$build"
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "${KORVALE_TEST_JOBS:-2}" "$@"
