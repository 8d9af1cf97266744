#!/usr/bin/env bash
# Times launch to first paint of two programs that print "painted <epoch ms>" at their first paint
# (the designer with KORVALE_QUIT_WHEN_PAINTED set, and korvale_startup_floor), started in turn
# A B A B ... on the current DISPLAY. Prints each one's median and the median of the pairs' ratios.
# usage: first-paint.sh RUNS PROGRAM_A PROGRAM_B
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 RUNS PROGRAM_A PROGRAM_B" >&2
    exit 2
fi

runs="$1"
export KORVALE_QUIT_WHEN_PAINTED=1

# Milliseconds from just before the start of the program to its first paint.
first_paint() {
    local start painted
    start="$(date +%s%3N)"
    painted="$("$1" 2> /dev/null | sed -n 's/^painted \([0-9]*\)$/\1/p' | head -n 1)"
    if [ -z "$painted" ]; then
        echo "$1 printed no paint time" >&2
        exit 1
    fi
    echo $((painted - start))
}

# One run of each, not counted: the files they read are then in the page cache for both.
first_paint "$2" > /dev/null
first_paint "$3" > /dev/null

a=()
b=()
for _ in $(seq 1 "$runs"); do
    a+=("$(first_paint "$2")")
    b+=("$(first_paint "$3")")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ratios=()
for i in "${!a[@]}"; do
    ratios+=("$(awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { printf "%.3f", x / y }')")
done

echo "A $2: median $(median "${a[@]}") ms (${a[*]})"
echo "B $3: median $(median "${b[@]}") ms (${b[*]})"
echo "A/B: median $(median "${ratios[@]}") of ${runs} pairs"
