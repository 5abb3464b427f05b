#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and prints every figure of docs/PERFORMANCE.md:
# decoding against Qt's reader and giflib, one race tick, the skin switch, start-up and peak
# memory against a bare window, and whole-program CPU against the QMovie baseline.
#   scripts/bench.sh [seconds per CPU state, 20] [CPU rounds, 3]
# The machine should be otherwise idle; before each part the script waits (up to two minutes)
# for the load average to fall, and says what it was.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
"$root/scripts/deps.sh" --bench

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVENNA_BENCH=ON \
    -DTARVENNA_TESTS=OFF >/dev/null
cmake --build "$build" --target tarvenna tarvenna_bench tarvenna_startup_game \
    tarvenna_startup_bare startup_compare baseline_movie

wait_for_quiet() {
    local waited=0 load
    while read -r load _ </proc/loadavg && awk -v l="$load" 'BEGIN { exit !(l > 0.5) }' &&
        ((waited < 120)); do
        sleep 5
        waited=$((waited + 5))
    done
    echo "== $1 (load average $(cut -d' ' -f1-3 /proc/loadavg))"
}

wait_for_quiet "decoding, race tick, skin switch (offscreen)"
"$build/bench/tarvenna_bench" --benchmark_repetitions=40 --benchmark_min_time=0.05 \
    --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json >/dev/null
python3 "$root/bench/summarize.py" "$build/bench.json"

wait_for_quiet "start-up to first paint and peak memory (Xvfb)"
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
    "$build/bench/startup_compare" "$build/bench/tarvenna_startup_game" \
    "$build/bench/tarvenna_startup_bare" 15 1000

wait_for_quiet "whole-program CPU (Xvfb)"
"$root/scripts/cpu.sh" "$build" "${1:-20}" "${2:-3}"
