#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what the repository's .clang-format makes of it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

if ! command -v clang-format > /dev/null; then
    echo "check-format: clang-format is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi

# The tracked sources in a checkout; every source below the source folders otherwise.
list_sources() {
    if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        git ls-files -z -- '*.cpp' '*.h'
    else
        find src tests bench korvale-common \( -name '*.cpp' -o -name '*.h' \) -print0 2> /dev/null
    fi
}

off=$(list_sources | xargs -0 -r -n 40 -P "$(nproc)" \
    sh -c 'for f in "$@"; do clang-format --dry-run -Werror "$f" > /dev/null 2>&1 || echo "$f"; done' sh | sort)

if [ -n "$off" ]; then
    echo "check-format: these sources are not formatted with .clang-format (clang-format -i formats them):" >&2
    echo "$off" >&2
    exit 1
fi
