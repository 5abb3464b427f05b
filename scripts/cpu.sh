#!/usr/bin/env bash
# Whole-program CPU of the game against the same six runners shown by Qt's movie class
# (bench/baseline_movie), side by side in one run:
#   scripts/cpu.sh <build dir> [seconds per state, 20] [rounds, 3]
# Each program gets its own Xvfb with a small window manager (twm, which can minimise), so the
# X server's share can be told apart too. Each round measures four states in turn, both programs
# at once: idle with the runners animating, minimised, racing (a stake typed once, then F5
# pressed every half second, which starts a race, or after one re-arms the next), and minimised
# once the last race has run out (the runners then stand still, and the sound cues have played). CPU is the
# time the kernel counts for all the process's threads (/proc/<pid>/task/*/schedstat, in ns);
# wake-ups are its context switches.
set -euo pipefail
build=$(cd "${1:?usage: cpu.sh <build dir> [seconds] [rounds]}" && pwd)
seconds=${2:-20}
rounds=${3:-3}
game_dir="$build/game"
baseline="$build/bench/baseline_movie"

work=$(mktemp -d)
servers=()  # the X servers and window managers, for the whole run
running=()  # the programs and key pressers of the round under way
cleanup() {
    for pid in "${running[@]}" "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

printf 'RandomPlacement\nUsePPosition "on"\nNoGrabServer\n' >"$work/twmrc"

# Starts an Xvfb on a free display number with a window manager on it; sets display and xvfb.
start_display() {
    local name=$1
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/$name.display" \
        2>"$work/$name.xvfb.log" &
    xvfb=$!
    servers+=("$xvfb")
    while [[ ! -s "$work/$name.display" ]]; do sleep 0.1; done
    display=":$(cat "$work/$name.display")"
    DISPLAY=$display twm -f "$work/twmrc" >/dev/null 2>&1 &
    servers+=("$!")
}

start_display game
game_display=$display game_xvfb=$xvfb
start_display baseline
base_display=$display base_xvfb=$xvfb

on() { DISPLAY=$1 xdotool "${@:2}"; }

# Starts both programs afresh and waits for their windows.
start_programs() {
    (cd "$game_dir" && exec env DISPLAY="$game_display" ./tarvenna) 2>>"$work/game.log" &
    game_pid=$!
    DISPLAY="$base_display" "$baseline" 2>>"$work/baseline.log" &
    base_pid=$!
    running=("$game_pid" "$base_pid")
    game_window=$(on "$game_display" search --sync --name '^Тарвенна$' | head -1)
    base_window=$(on "$base_display" search --sync --name '^baseline$' | head -1)
    sleep 3 # let both settle after start-up
}

stop_running() {
    kill "${running[@]}" 2>/dev/null || true
    wait "${running[@]}" 2>/dev/null || true
    running=()
}

# Puts the pointer over the window's header and gives it the keyboard.
focus() {
    on "$1" mousemove --window "$2" 700 50
    on "$1" windowfocus --sync "$2"
}

# CPU ns and context switches of all live threads of a process: "ns switches".
usage_of() {
    local pid=$1 ns=0 switches=0 task value
    for task in /proc/"$pid"/task/*; do
        { # a thread may end while it is read
            read -r value _ <"$task/schedstat" && ns=$((ns + value))
            while read -r key value; do
                [[ $key == voluntary_ctxt_switches: || $key == nonvoluntary_ctxt_switches: ]] &&
                    switches=$((switches + value))
            done <"$task/status"
        } 2>/dev/null || true
    done
    echo "$ns $switches"
}

# Measures all four processes over the given seconds; appends "state program cpu% wakeups/s".
measure() {
    local state=$1 names=(game baseline game-xserver baseline-xserver)
    local pids=("$game_pid" "$base_pid" "$game_xvfb" "$base_xvfb") before=() i
    for i in 0 1 2 3; do before[i]=$(usage_of "${pids[i]}"); done
    local t0 t1
    t0=$(date +%s%N)
    sleep "$seconds"
    t1=$(date +%s%N)
    for i in 0 1 2 3; do
        read -r ns0 sw0 <<<"${before[i]}"
        read -r ns1 sw1 < <(usage_of "${pids[i]}")
        awk -v s="$state" -v n="${names[i]}" -v ns=$((ns1 - ns0)) -v sw=$((sw1 - sw0)) \
            -v t=$((t1 - t0)) 'BEGIN { printf "%s %s %.4f %.1f\n", s, n, 100 * ns / t, sw / (t / 1e9) }'
    done >>"$work/samples"
}

keep_pressing_start() {
    while true; do
        on "$1" key F5
        sleep 0.5
    done
}

# Each round starts both programs afresh, so every round begins with the runners animating.
for ((round = 1; round <= rounds; ++round)); do
    echo "round $round of $rounds: idle, minimised, racing, minimised after the race" >&2
    start_programs
    measure idle

    on "$game_display" windowminimize --sync "$game_window"
    on "$base_display" windowminimize --sync "$base_window"
    measure minimised
    on "$game_display" windowmap "$game_window"
    on "$base_display" windowmap "$base_window"
    sleep 1

    # The game's START waits for a stake; the baseline has none to wait for.
    on "$game_display" mousemove --window "$game_window" 390 116 click 1
    sleep 0.3
    on "$game_display" key ctrl+a
    on "$game_display" type 50
    focus "$game_display" "$game_window"
    focus "$base_display" "$base_window"
    keep_pressing_start "$game_display" &
    game_presser=$!
    keep_pressing_start "$base_display" &
    base_presser=$!
    running+=("$game_presser" "$base_presser")
    sleep 1
    measure racing
    kill "$game_presser" "$base_presser"
    wait "$game_presser" "$base_presser" 2>/dev/null || true
    running=("$game_pid" "$base_pid")

    sleep 20 # the last race runs out and its sound cues have long played
    on "$game_display" windowminimize --sync "$game_window"
    on "$base_display" windowminimize --sync "$base_window"
    measure minimised-after-race
    stop_running
done

# Median and spread of each state and program, and the ratio of the medians.
python3 - "$work/samples" "$rounds" "$seconds" <<'SUMMARY'
import statistics, sys
from collections import defaultdict
cpu, wakeups = defaultdict(list), defaultdict(list)
for line in open(sys.argv[1]):
    state, program, share, rate = line.split()
    cpu[state, program].append(float(share))
    wakeups[state, program].append(float(rate))
def spread(values):
    return f"{statistics.median(values):.3f} ({min(values):.3f}..{max(values):.3f})"
print(f"{sys.argv[2]} rounds of {sys.argv[3]} s per state. CPU in % of one core, median (min..max);"
      " wake-ups (context switches) per second, median")
print(f"{'state':20} {'game':22} {'QMovie baseline':22} {'ratio':>6}  {'X server: game':>14}"
      f" {'baseline':>9}  {'wake-ups: game':>14} {'baseline':>9}")
for state in ("idle", "minimised", "racing", "minimised-after-race"):
    game, base = statistics.median(cpu[state, "game"]), statistics.median(cpu[state, "baseline"])
    print(f"{state:20} {spread(cpu[state, 'game']):22} {spread(cpu[state, 'baseline']):22}"
          f" {game / base if base else 0:6.2f}"
          f"  {statistics.median(cpu[state, 'game-xserver']):14.3f}"
          f" {statistics.median(cpu[state, 'baseline-xserver']):9.3f}"
          f"  {statistics.median(wakeups[state, 'game']):14.1f}"
          f" {statistics.median(wakeups[state, 'baseline']):9.1f}")
SUMMARY
