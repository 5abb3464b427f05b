#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks (Release, in build-bench) and prints every figure of docs/PERFORMANCE.md:
# decoding against Qt's reader and giflib, one race tick, the skin switches, big pictures in a
# skin (the refusal, the worst switch and how long the window waits meanwhile, and memory and
# switch time against decoded pixels), start-up and peak memory against the same-controls floor
# (the window's controls built the plain Qt way), a window with one line of text and a bare one,
# the instructions to first paint and over 30 s of idle against the same-controls floor
# (callgrind), and whole-program CPU against the floor, the fair floor and the QMovie baseline,
# idle and minimised, and for one race of fixed work.
#   scripts/bench.sh [seconds per CPU state, 20] [CPU rounds, 3] [repetitions, 40] [start-ups, 15]
#                    [races of each program, 5]
# Before each part the script waits for the 1-minute load average to fall below $BENCH_QUIET_LOAD
# (0.5), for at most $BENCH_QUIET_WAIT seconds (30), and prints the load each part began under;
# the CPU part also prints the load at the end of each state. Every other wait is bounded too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
seconds=${1:-20} rounds=${2:-3} repetitions=${3:-40} startups=${4:-15} races=${5:-5}
quiet_load=${BENCH_QUIET_LOAD:-0.5} quiet_wait=${BENCH_QUIET_WAIT:-30}
"$root/scripts/deps.sh" --bench

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVENNA_BENCH=ON \
    -DTARVENNA_TESTS=OFF >/dev/null
cmake --build "$build" --target tarvenna tarvenna_bench tarvenna_bigskin tarvenna_startup_game \
    tarvenna_startup_text tarvenna_startup_bare tarvenna_startup_samecontrols startup_compare \
    floor_window baseline_movie tarvenna_race_game

wait_for_quiet() {
    local waited=0 load
    while read -r load _ </proc/loadavg && awk -v l="$load" -v q="$quiet_load" 'BEGIN { exit !(l > q) }' &&
        ((waited < quiet_wait)); do
        sleep 5
        waited=$((waited + 5))
    done
    echo "== $1 (load average $(cut -d' ' -f1-3 /proc/loadavg); waited $waited s of at most" \
        "$quiet_wait s for it to fall below $quiet_load)"
}

xvfb() { timeout "$1" xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "${@:2}"; }

wait_for_quiet "decoding, race tick, skin switch (offscreen)"
timeout 3600 "$build/bench/tarvenna_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_min_time=0.05 --benchmark_enable_random_interleaving=true \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json >/dev/null
python3 "$root/bench/summarize.py" "$build/bench.json"

wait_for_quiet "big pictures: skin switch and the race behind it (Xvfb)"
xvfb 600 "$build/bench/tarvenna_bigskin" 7

wait_for_quiet "start-up to first paint and peak memory (Xvfb)"
xvfb 1200 "$build/bench/startup_compare" "$build/bench/tarvenna_startup_game" \
    "$build/bench/tarvenna_startup_samecontrols" "$build/bench/tarvenna_startup_text" \
    "$build/bench/tarvenna_startup_bare" --runs "$startups" --linger-ms 1000

wait_for_quiet "instructions to first paint and over 30 s of idle (callgrind, Xvfb)"
"$root/bench/instructions.sh" "$build"

wait_for_quiet "whole-program CPU (Xvfb)"
timeout $((rounds * (3 * seconds + 90) + races * 4 * 60 + 60)) "$root/bench/cpu.sh" "$build" \
    "$seconds" "$rounds" "$races"
