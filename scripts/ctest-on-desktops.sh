#!/usr/bin/env bash
# Runs ctest in the current build folder with one virtual desktop (Xvfb + openbox) per parallel job.
# Each test holds a desktop of its own while it runs (ctest resource "desktops"), so windows of one
# test never take the focus from another. Arguments go to ctest; KORVALE_TEST_JOBS sets the jobs.
set -euo pipefail

jobs="${KORVALE_TEST_JOBS:-2}"
work="$(mktemp -d /tmp/korvale-desktops.XXXXXX)"
pids=()

stop_desktops() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap stop_desktops EXIT

# Waits until a command succeeds, or fails after about 20 seconds.
wait_for() {
    local tries=0
    until "$@" > /dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -ge 200 ]; then
            return 1
        fi
        sleep 0.1
    done
}

has_window_manager() {
    xprop -display "$1" -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

displays=()

for i in $(seq 1 "$jobs"); do
    # -displayfd lets the server pick a free display and write its number.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -dpi 96 3> "$work/display-$i" \
        > "$work/xvfb-$i.log" 2>&1 &
    pids+=($!)

    if ! wait_for grep -q . "$work/display-$i"; then
        echo "Xvfb did not start: $(cat "$work/xvfb-$i.log")" >&2
        exit 1
    fi

    number="$(head -n 1 "$work/display-$i")"
    # The window manager gets a home of its own, so no user configuration is read.
    mkdir -p "$work/home-$i"
    DISPLAY=":$number" HOME="$work/home-$i" openbox --sm-disable > "$work/openbox-$i.log" 2>&1 &
    pids+=($!)

    if ! wait_for has_window_manager ":$number"; then
        echo "openbox did not take over display :$number: $(cat "$work/openbox-$i.log")" >&2
        exit 1
    fi

    displays+=("$number")
done

spec="$work/resources.json"
{
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"desktops": ['
    separator=""
    for number in "${displays[@]}"; do
        printf '%s{"id": "%s", "slots": 1}' "$separator" "$number"
        separator=", "
    done
    printf ']}]}\n'
} > "$spec"

# Test discovery and anything outside a resource group use the first desktop.
status=0
DISPLAY=":${displays[0]}" ctest --resource-spec-file "$spec" -j "$jobs" "$@" || status=$?
exit "$status"
