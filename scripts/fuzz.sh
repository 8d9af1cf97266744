#!/usr/bin/env bash
# Builds the loaders' fuzz targets (fuzz/*Fuzz.cpp) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (build-fuzz/, the framework compiled
# there too), then fuzzes each target in turn, starting from its seed corpus in fuzz/corpus/<name>/.
#
#   scripts/fuzz.sh [seconds per target] [target...]      (default: 300 seconds, every target)
#
# New inputs go to build-fuzz/corpus/<name>/, crashes, hangs and out-of-memory inputs to
# build-fuzz/artifacts/<name>/, each target's output to build-fuzz/logs/<name>.log. The last line of
# each log ("Done N runs in S second(s)") gives the inputs tried. Add every input that crashed
# to fuzz/corpus/<name>/ once it is fixed, so that the corpus tests keep it fixed.
# KORVALE_FUZZ_JOBS sets how many targets fuzz at once (default 1), KORVALE_BUILD_JOBS the build's
# parallel jobs (default 4).
set -euo pipefail

packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVALE_FUZZ_BUILD_DIR:-$top/build-fuzz}"
seconds="${1:-300}"
shift || true

export CCACHE_DIR="${CCACHE_DIR:-$top/.cache/ccache}"
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

# Undefined behaviour stops a run (halt_on_error below) except where fuzz/ubsan.supp says it is the
# framework's own.
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -g1"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVALE_FUZZ=ON \
    -DCMAKE_C_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" > /dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$top"/fuzz/*Fuzz.cpp; do
        name="$(basename "$source" Fuzz.cpp)"
        targets+=("${name,,}")
    done
fi

cmake --build "$build" -j "${KORVALE_BUILD_JOBS:-4}" --target $(printf 'fuzz_%s ' "${targets[@]}")

run_target() {
    local name="$1"
    local work="$build/corpus/$name" artifacts="$build/artifacts/$name/" log="$build/logs/$name.log"
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    local dictionary=()
    case "$name" in
        image) dictionary=(-dict="$top/fuzz/image.dict") ;;
        skin | settings | properties) dictionary=(-dict="$top/fuzz/xml.dict") ;;
    esac

    # Paths are absolute: the targets move their working folder when they start.
    echo "Fuzzing $name for $seconds s"
    ASAN_OPTIONS="detect_leaks=0:allocator_may_return_null=1" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$top/fuzz/ubsan.supp" \
        "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "${dictionary[@]}" \
        "$work" "$top/fuzz/corpus/$name" > "$log" 2>&1 || true
    echo "$name: $(grep -E '^Done [0-9]+ runs' "$log" || echo 'did not finish, see '"$log")"
}

jobs="${KORVALE_FUZZ_JOBS:-1}"
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n
    done
    run_target "$name" &
done
wait

echo "Artifacts (crashes, hangs, out-of-memory inputs):"
find "$build/artifacts" -type f | sed "s|^$top/||" || true
