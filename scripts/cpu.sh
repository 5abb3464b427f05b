#!/usr/bin/env bash
# Whole-program CPU of the game against the same six runners shown by Qt's movie class
# (bench/baseline_movie), side by side in one run:
#   scripts/cpu.sh <build dir> [seconds per state, 20] [rounds, 3]
# Each program gets its own Xvfb with a small window manager (twm, which can minimise), so the
# X server's share can be told apart too. Each round measures three states in turn, both programs
# at once: idle with the runners animating, minimised, and racing (a stake typed once, then F5
# pressed every half second, which starts a race, or after one re-arms the next). CPU is the
# time the kernel counts for all the process's threads (/proc/<pid>/task/*/schedstat, in ns);
# wake-ups are its context switches.
set -euo pipefail
build=$(cd "${1:?usage: cpu.sh <build dir> [seconds] [rounds]}" && pwd)
seconds=${2:-20}
rounds=${3:-3}
game_dir="$build/game"
baseline="$build/bench/baseline_movie"

work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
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
    started+=("$xvfb")
    while [[ ! -s "$work/$name.display" ]]; do sleep 0.1; done
    display=":$(cat "$work/$name.display")"
    DISPLAY=$display twm -f "$work/twmrc" >/dev/null 2>&1 &
    started+=("$!")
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
    started+=("$game_pid" "$base_pid")
    game_window=$(on "$game_display" search --sync --name '^Тарвенна$' | head -1)
    base_window=$(on "$base_display" search --sync --name '^baseline$' | head -1)
    sleep 3 # let both settle after start-up
}

stop_programs() {
    kill "$game_pid" "$base_pid"
    wait "$game_pid" "$base_pid" 2>/dev/null || true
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
    echo "round $round of $rounds: idle, minimised, racing (${seconds} s each)" >&2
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
    on "$game_display" type 50
    focus "$game_display" "$game_window"
    focus "$base_display" "$base_window"
    keep_pressing_start "$game_display" &
    game_presser=$!
    keep_pressing_start "$base_display" &
    base_presser=$!
    sleep 1
    measure racing
    kill "$game_presser" "$base_presser"
    wait "$game_presser" "$base_presser" 2>/dev/null || true
    stop_programs
done

# Median and spread of each state and program, and the ratio of the medians.
awk -v rounds="$rounds" -v seconds="$seconds" '
function median(list, n,   sorted, i) {
    split(list, sorted, " "); n = asort(sorted)
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
}
function spread(list,   sorted, n) {
    split(list, sorted, " "); n = asort(sorted)
    return sprintf("%.3f..%.3f", sorted[1], sorted[n])
}
{ cpu[$1, $2] = cpu[$1, $2] " " $3; wake[$1, $2] = wake[$1, $2] " " $4 }
END {
    printf "%d rounds of %d s per state; %% of one core, median (min..max); wake-ups per second, median\n", rounds, seconds
    printf "%-10s %-24s %-24s %-7s %-16s %-16s %-9s %-9s\n", "state", "game", "QMovie baseline", "ratio", "game X server", "base X server", "game wk/s", "base wk/s"
    split("idle minimised racing", states, " ")
    for (i = 1; i <= 3; ++i) {
        s = states[i]
        g = median(cpu[s, "game"]); b = median(cpu[s, "baseline"])
        printf "%-10s %-24s %-24s %-7.2f %-16s %-16s %-9.1f %-9.1f\n", s,
            sprintf("%.3f (%s)", g, spread(cpu[s, "game"])),
            sprintf("%.3f (%s)", b, spread(cpu[s, "baseline"])), b > 0 ? g / b : 0,
            sprintf("%.3f", median(cpu[s, "game-xserver"])),
            sprintf("%.3f", median(cpu[s, "baseline-xserver"])),
            median(wake[s, "game"]), median(wake[s, "baseline"])
    }
}' "$work/samples"
