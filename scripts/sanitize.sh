#!/usr/bin/env bash
# Builds everything (the framework included) with sanitizers in a Debug tree of its own and runs
# tests there, each on a virtual desktop of its own (scripts/ctest-on-desktops.sh).
#
#   scripts/sanitize.sh [ctest arguments]           AddressSanitizer and UndefinedBehaviorSanitizer
#                                                   in build-asan/, the whole suite by default
#   scripts/sanitize.sh thread [ctest arguments]    ThreadSanitizer in build-tsan/, by default the
#                                                   suites whose code runs on several threads
#
# for example: scripts/sanitize.sh -R ResourceManager. KORVALE_TEST_JOBS sets the parallel tests
# (default 4), KORVALE_BUILD_JOBS the build's jobs (default 4), KORVALE_SANITIZE_BUILD_DIR the tree.
#
# Address mode: any fault a sanitizer finds stops that test process with its report and fails the
# test. Leak checking: LeakSanitizer cannot check a process that holds the Java virtual machine
# (the VM keeps its own allocations for the life of the process and runs threads the check cannot
# stop safely). The options below turn leak checking on for every process, and each process turns
# it off for itself once it has loaded the VM: cmake/SanitizerHooks.cpp, linked into every test
# executable and the designer of this build, answers LeakSanitizer's __lsan_is_turned_off() with
# whether libjvm.so is loaded. So every test that starts no VM is checked for leaks, and there is
# no list of tests or label to keep up to date.
#
# Thread mode: every race is reported and the test goes on; a process that reported any fails its
# test at exit.
set -euo pipefail

top="$(cd "$(dirname "$0")/.." && pwd)"
mode=address

if [ "${1:-}" = thread ]; then
    mode=thread
    shift
fi

if [ "$mode" = thread ]; then
    build="${KORVALE_SANITIZE_BUILD_DIR:-$top/build-tsan}"
    option=thread
else
    build="${KORVALE_SANITIZE_BUILD_DIR:-$top/build-asan}"
    option=ON
fi

# The packages (the sanitizer runtimes come with g++), then a Debug tree built with gcc. gcc links
# the runtimes as shared libraries, which the audio allocation test needs to find its callers.
KORVALE_BUILD_DIR="$build" KORVALE_BUILD_TYPE=Debug "$top/scripts/setup.sh" \
    -DKORVALE_SANITIZE=$option -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++

export CCACHE_DIR="${CCACHE_DIR:-$top/.cache/ccache}" CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
# The build is long and the machine often shared.
cmake --build "$build" -j "${KORVALE_BUILD_JOBS:-4}"

arguments=("$@")

if [ "$mode" = thread ]; then
    # Reports from inside the framework's own sources and the Java VM's are suppressed by name in
    # scripts/sanitize-thread.supp, each with its reason.
    export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:history_size=4:report_signal_unsafe=0:print_suppressions=0:suppressions=$top/scripts/sanitize-thread.supp"

    # The inter-instance channel, the debugger, the Java engine, the update queue and the
    # components: the code that Java's threads, the audio thread and the channels' readers share.
    if [ ${#arguments[@]} -eq 0 ]; then
        arguments=(-R '^(InterAppCommChannel|DebugComm[A-Za-z]*|InboundMessageTest|OutboundMessageTest|JDWPErrorLogTest|JavaVariableTest|VariablesTreeView|VariablesValueTreeItem|ThreadsSubPane|OutputPane|MainInterfaceDebug[A-Za-z]*|JavaDebugAgent[A-Za-z]*|DebuggerClassLink|JavaEngineStartTest|UpdateQueueTest|Korvale[A-Za-z]*|GifCodes|GifDecoderTest|NumberEditor|ResourceManagerTest|SVNCache|ShippedSkinsTest|SkinObj[A-Za-z]*|StateImage[A-Za-z]*)\.')
    fi
else
    # The Java VM handles SIGSEGV itself (null checks, safepoints): the sanitizer lets it install
    # its own handler over the sanitizer's. Undefined behaviour reported inside the framework's
    # sources is suppressed in scripts/sanitize-ub.supp, each entry with the reason.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:allow_user_segv_handler=1:handle_segv=1:detect_odr_violation=1:check_initialization_order=1:strict_init_order=1:print_summary=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:print_summary=1:suppressions=$top/scripts/sanitize-ub.supp"
fi

cd "$build"
start=$SECONDS
status=0
KORVALE_TEST_JOBS="${KORVALE_TEST_JOBS:-4}" "$top/scripts/ctest-on-desktops.sh" --output-on-failure \
    ${arguments[@]+"${arguments[@]}"} || status=$?
echo "Sanitizer run ($mode): $((SECONDS - start)) s of tests (exit status $status)"
exit $status
