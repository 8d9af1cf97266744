#!/usr/bin/env bash
# Builds everything (the framework included) with AddressSanitizer and UndefinedBehaviorSanitizer
# in a Debug tree of its own, build-asan/, and runs the whole test suite there under a virtual
# display. Any fault a sanitizer finds stops that test process with its report and fails the test.
# Arguments go to ctest, for example: scripts/sanitize.sh -R ResourceManager
#
# Leak checking: LeakSanitizer cannot check a process that holds the Java virtual machine (the VM
# keeps its own allocations for the life of the process and runs threads the check cannot stop
# safely). The options below turn leak checking on for every process, and each process turns it
# off for itself once it has loaded the VM: cmake/SanitizerHooks.cpp, linked into every test
# executable and the designer of this build, answers LeakSanitizer's __lsan_is_turned_off() with
# whether libjvm.so is loaded. So every test that starts no VM is checked for leaks, and there is
# no list of tests or label to keep up to date.
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVALE_SANITIZE_BUILD_DIR:-$top/build-asan}"

# The packages (the sanitizer runtimes come with g++), then a Debug tree built with gcc.
KORVALE_BUILD_DIR="$build" KORVALE_BUILD_TYPE=Debug "$top/scripts/setup.sh" \
    -DKORVALE_SANITIZE=ON -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++

export CCACHE_DIR="${CCACHE_DIR:-$top/.cache/ccache}" CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
cmake --build "$build"

# The Java VM handles SIGSEGV itself (null checks, safepoints): the sanitizer lets it install its
# own handler over the sanitizer's. Undefined behaviour reported inside the framework's sources is
# suppressed in scripts/sanitize-ub.supp, each entry with the reason.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:allow_user_segv_handler=1:handle_segv=1:detect_odr_violation=1:check_initialization_order=1:strict_init_order=1:print_summary=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:print_summary=1:suppressions=$top/scripts/sanitize-ub.supp"

cd "$build"
start=$SECONDS
status=0
KORVALE_TEST_JOBS="${KORVALE_TEST_JOBS:-4}" "$top/scripts/ctest-on-desktops.sh" --output-on-failure "$@" || status=$?
echo "Sanitizer run: $((SECONDS - start)) s of tests (exit status $status)"
exit $status
