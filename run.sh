#!/usr/bin/env bash
# Sets everything up, builds, and starts Korvale Module Designer.
set -euo pipefail
top="$(cd "$(dirname "$0")" && pwd)"
"$top/scripts/setup.sh"
build="${KORVALE_BUILD_DIR:-$top/build}"
export CCACHE_DIR="${CCACHE_DIR:-$top/.cache/ccache}" CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
cmake --build "$build" --target KorvaleModuleDesigner
app="$build/bin/KorvaleModuleDesigner"
if [ -z "${DISPLAY:-}" ]; then
    echo "No DISPLAY set: starting the designer on a virtual display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "$@"
fi
exec "$app" "$@"
