#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions counted by callgrind, where wall time cannot tell a few percent apart: to each
# program's first paint (counted up to the moment its first frame is flushed), and over
# $IDLE_SECONDS (30) of idle with the runners animating, counted after 15 s of settling. Each
# program runs on an Xvfb of its own.
#   bench/instructions.sh <build folder>
set -euo pipefail
build=$1
idle=${IDLE_SECONDS:-30}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bench="$build/bench"

# The total of a callgrind output file's events: its "summary:" or "totals:" line.
count() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

first_paint() {
    local name=$1 program=$2
    timeout 600 xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
        valgrind --tool=callgrind --callgrind-out-file="$out/$name.%p" \
        --dump-before='bench::FirstPaintReporter::reportFirstPaint*' \
        "$program" --linger-ms 0 >/dev/null 2>"$out/$name.log"
    # The first dump holds what came before the first paint was told.
    local dump
    dump=$(ls "$out/$name".*.1 2>/dev/null | head -n 1)
    [[ -n "$dump" ]] || { echo "$name: no dump at the first paint (see $out/$name.log)"; return 1; }
    count "$dump"
}

idle_count() {
    local name=$1 program=$2
    timeout $((idle + 300)) xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
        bash -c '
            valgrind --tool=callgrind --callgrind-out-file="$1/$2.idle.%p" "$3" \
                --linger-ms $((($4 + 120) * 1000)) >/dev/null 2>"$1/$2.idle.log" &
            pid=$!
            sleep 15
            callgrind_control -z "$pid" >/dev/null 2>&1
            sleep "$4"
            callgrind_control -d "$pid" >/dev/null 2>&1
            sleep 1
            kill "$pid"; wait "$pid" 2>/dev/null || true
        ' _ "$out" "$name" "$program" "$idle"
    local dump
    dump=$(ls "$out/$name.idle".*.1 2>/dev/null | head -n 1)
    [[ -n "$dump" ]] || { echo "$name: no idle dump (see $out/$name.idle.log)"; return 1; }
    count "$dump"
}

game=$(first_paint game "$bench/tarvenna_startup_game")
floor=$(first_paint samecontrols "$bench/tarvenna_startup_samecontrols")
text=$(first_paint text "$bench/tarvenna_startup_text")
awk -v g="$game" -v f="$floor" -v t="$text" 'BEGIN {
    printf "instructions to first paint: game %.1f M, same-controls floor %.1f M (game %.3fx), one-line window %.1f M (game %.3fx)\n",
        g / 1e6, f / 1e6, g / f, t / 1e6, g / t }'
game_idle=$(idle_count game "$bench/tarvenna_startup_game")
floor_idle=$(idle_count samecontrols "$bench/tarvenna_startup_samecontrols")
awk -v g="$game_idle" -v f="$floor_idle" -v s="$idle" 'BEGIN {
    printf "instructions over %d s of idle, runners animating: game %.1f M, same-controls floor %.1f M (game %.3fx)\n",
        s, g / 1e6, f / 1e6, g / f }'
