#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole-program CPU of the game against the floor (bench/floor: the same field painted by one
# widget, only what changed), the fair floor (the floor with a focused line edit where the game's
# skin selector stands, blinking its cursor as the selector does) and the same six runners shown
# by Qt's movie class (bench/baseline_movie), side by side in one run:
#   bench/cpu.sh <build dir> [seconds per state, 20] [rounds, 3] [races, 5]
# Each program gets its own Xvfb with a small window manager (twm, which can minimise), so the
# X server's share can be told apart too. Each round measures three states in turn, all programs
# at once: idle with the runners animating, minimised, and minimised once a race has run out (a
# stake typed into the game, then F5 pressed in each: the runners then stand still, and the sound
# cues have played). CPU is the time the kernel counts for the process's threads
# (/proc/<pid>/task/*/schedstat, in ns), summed over the threads alive at the end of the state;
# wake-ups are their context switches.
# A race is measured as fixed work instead: one whole race, START to the sixth finisher, with the
# same seeded steps in every program (bench/race/onerace.h), one program at a time on its own X
# server, taking turns: the game, the game in a folder with no sound to play, the floor and the
# baseline, again and again. The program reports its own CPU time over the race (every thread,
# ended ones included); its X server's is read from schedstat as above at the race's start and end.
# Every wait is bounded, and a state that could not be reached (a window that did not minimise,
# a race that did not end) stops the run instead of being reported.
set -euo pipefail
build=$(cd "${1:?usage: cpu.sh <build dir> [seconds] [rounds] [races]}" && pwd)
seconds=${2:-20}
rounds=${3:-3}
races=${4:-5}
game_dir="$build/game"
programs=(game floor fair baseline)
declare -A title=([game]='Тарвенна' [floor]=floor [fair]='fair floor' [baseline]=baseline)
declare -A display xvfb window pid

work=$(mktemp -d)
servers=()  # the X servers and window managers, for the whole run
running=()  # the programs and key pressers of the round under way
cleanup() {
    for p in "${running[@]}" "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "cpu.sh: $*; no figures reported" >&2
    exit 1
}

# twm's fonts are named from xfonts-75dpi: its built-in default, "variable", is an alias that
# only a fuller set of X fonts provides.
font='"-adobe-helvetica-bold-r-normal--*-120-*-*-*-*-*-*"'
printf 'RandomPlacement\nUsePPosition "on"\nNoGrabServer\n' >"$work/twmrc"
for role in TitleFont ResizeFont MenuFont IconFont IconManagerFont; do
    echo "$role $font" >>"$work/twmrc"
done

# Starts an Xvfb on a free display number with a window manager on it.
start_display() {
    local name=$1 waited=0
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/$name.display" \
        2>"$work/$name.xvfb.log" &
    xvfb[$name]=$!
    servers+=("$!")
    while [[ ! -s "$work/$name.display" ]]; do
        ((waited++ < 100)) || fail "Xvfb for the $name did not start in 10 s"
        sleep 0.1
    done
    display[$name]=":$(cat "$work/$name.display")"
    DISPLAY=${display[$name]} twm -f "$work/twmrc" >"$work/$name.twm.log" 2>&1 &
    local twm=$!
    servers+=("$twm")
    sleep 1
    # Without X fonts twm exits at once, and minimising then silently does nothing.
    kill -0 "$twm" 2>/dev/null || fail "twm exited: $(cat "$work/$name.twm.log")"
}

for name in "${programs[@]}"; do start_display "$name"; done

on() { DISPLAY=${display[$1]} timeout 30 xdotool "${@:2}"; }

# Starts the programs afresh and waits for their windows.
start_programs() {
    (cd "$game_dir" && exec env DISPLAY="${display[game]}" ./tarvenna) 2>>"$work/game.log" &
    pid[game]=$!
    DISPLAY="${display[floor]}" "$build/bench/floor_window" 2>>"$work/floor.log" &
    pid[floor]=$!
    DISPLAY="${display[fair]}" "$build/bench/floor_window" --line-edit 2>>"$work/fair.log" &
    pid[fair]=$!
    DISPLAY="${display[baseline]}" "$build/bench/baseline_movie" 2>>"$work/baseline.log" &
    pid[baseline]=$!
    running=("${pid[@]}")
    for name in "${programs[@]}"; do
        window[$name]=$(on "$name" search --sync --name "^${title[$name]}\$" | head -1) ||
            fail "the $name's window did not appear in 30 s"
    done
    # Each window active, as a player's is: the focused skin selector, and the fair floor's line
    # edit, blink their text cursors.
    for name in "${programs[@]}"; do focus "$name"; done
    sleep 3 # let them settle after start-up
}

stop_running() {
    kill "${running[@]}" 2>/dev/null || true
    wait "${running[@]}" 2>/dev/null || true
    running=()
}

# True when the window manager holds the window iconified and the server has it unmapped.
is_minimised() {
    DISPLAY=${display[$1]} timeout 10 xprop -id "${window[$1]}" WM_STATE | grep -q 'Iconic' &&
        DISPLAY=${display[$1]} timeout 10 xwininfo -id "${window[$1]}" | grep -q 'IsUnMapped'
}

minimise_all() {
    local name
    for name in "${programs[@]}"; do on "$name" windowminimize "${window[$name]}"; done
    for name in "${programs[@]}"; do
        local tries=0
        until is_minimised "$name"; do
            ((tries++ < 50)) || fail "the $name's window did not minimise in 5 s"
            sleep 0.1
        done
    done
}

restore_all() {
    local name
    for name in "${programs[@]}"; do
        on "$name" windowmap --sync "${window[$name]}" || fail "the $name's window did not return"
    done
}

# Puts the pointer over the window's header and gives it the keyboard.
focus() {
    on "$1" mousemove --window "${window[$1]}" 700 50
    on "$1" windowfocus --sync "${window[$1]}"
}

# One line per live thread of a process: "thread-id cpu-ns context-switches".
threads_of() {
    local task value ns switches
    for task in /proc/"$1"/task/*; do
        { # a thread may end while it is read
            read -r ns _ <"$task/schedstat"
            switches=0
            while read -r key value; do
                [[ $key == voluntary_ctxt_switches: || $key == nonvoluntary_ctxt_switches: ]] &&
                    switches=$((switches + value))
            done <"$task/status"
            echo "${task##*/} $ns $switches"
        } 2>/dev/null || true
    done
}

# CPU ns and context switches between two readings of threads_of: "ns switches". A thread that
# began in between counts from zero; one that ended in between counts for nothing (its last
# moments are lost, never counted twice or negatively).
usage_between() {
    awk 'NR == FNR { ns[$1] = $2; sw[$1] = $3; next }
         { t += $2 - ns[$1]; s += $3 - sw[$1] } END { printf "%d %d\n", t, s }' "$1" "$2"
}

# Measures all programs and their X servers over the given seconds; appends
# "state process cpu% wakeups/s load" with the 1-minute load average at the end of the state.
measure() {
    local state=$1 names=() pids=() i
    for name in "${programs[@]}"; do
        names+=("$name" "$name-xserver")
        pids+=("${pid[$name]}" "${xvfb[$name]}")
    done
    for i in "${!pids[@]}"; do threads_of "${pids[i]}" >"$work/before.$i"; done
    local t0 t1 load
    t0=$(date +%s%N)
    sleep "$seconds"
    t1=$(date +%s%N)
    read -r load _ </proc/loadavg
    for i in "${!pids[@]}"; do
        kill -0 "${pids[i]}" 2>/dev/null || fail "${names[i]} ended during the $state state"
        threads_of "${pids[i]}" >"$work/after.$i"
        read -r ns sw < <(usage_between "$work/before.$i" "$work/after.$i")
        awk -v s="$state" -v n="${names[i]}" -v ns="$ns" -v sw="$sw" -v t=$((t1 - t0)) \
            -v l="$load" \
            'BEGIN { printf "%s %s %.4f %.1f %s\n", s, n, 100 * ns / t, sw / (t / 1e9), l }'
    done >>"$work/samples"
}

keep_pressing_start() {
    while true; do
        on "$1" key F5
        sleep 0.5
    done
}

# Each round starts the programs afresh, so every round begins with the runners animating.
for ((round = 1; round <= rounds; ++round)); do
    echo "round $round of $rounds: idle, minimised, minimised after a race" >&2
    start_programs
    measure idle

    minimise_all
    measure minimised
    restore_all
    sleep 1

    # The game's START waits for a stake; the others have none to wait for. Pressing for a
    # second and a half starts one race and no second one.
    on game mousemove --window "${window[game]}" 390 116 click 1
    sleep 0.3
    on game key ctrl+a
    on game type 50
    pressers=()
    for name in "${programs[@]}"; do
        focus "$name"
        keep_pressing_start "$name" &
        pressers+=("$!")
    done
    running+=("${pressers[@]}")
    sleep 1.5
    kill "${pressers[@]}"
    wait "${pressers[@]}" 2>/dev/null || true
    running=("${pid[@]}")

    sleep 25 # the race runs out and its sound cues have long played
    minimise_all
    measure minimised-after-race
    stop_running
done

race_seed=20240601
race_variants=(game silent floor baseline)
declare -A race_display=([game]=game [silent]=game [floor]=floor [baseline]=baseline)
declare -A race_folder=([game]="$game_dir" [silent]="$work/nosound" [floor]="$work"
    [baseline]="$work")
declare -A race_program=([game]="$build/bench/tarvenna_race_game"
    [silent]="$build/bench/tarvenna_race_game" [floor]="$build/bench/floor_window"
    [baseline]="$build/bench/baseline_movie")
mkdir "$work/nosound"
race_ticks=

# Runs one race of a variant and appends "variant process-ms server-ns load". Every race
# must take as many 100 ms ticks as the first: the same race.
run_race() {
    local variant=$1 server=${xvfb[${race_display[$1]}]} line ticks process_ms server_ns
    coproc racer {
        cd "${race_folder[$variant]}" &&
            exec env DISPLAY="${display[${race_display[$variant]}]}" \
                "${race_program[$variant]}" --race "$race_seed" 2>>"$work/$variant.race.log"
    }
    running=("$racer_PID")
    local out=${racer[0]}
    { read -r -t 60 line <&"$out" && [[ $line == start ]]; } ||
        fail "the $variant did not start its race in 60 s"
    threads_of "$server" >"$work/server.before"
    { read -r -t 120 line <&"$out" && [[ $line == end\ * ]]; } ||
        fail "the $variant's race did not end in 120 s"
    threads_of "$server" >"$work/server.after"
    read -r server_ns _ < <(usage_between "$work/server.before" "$work/server.after")
    read -r load _ </proc/loadavg
    read -r _ ticks process_ms <<<"$line"
    [[ -z $race_ticks || $ticks == "$race_ticks" ]] ||
        fail "the $variant's race took $ticks ticks where another took $race_ticks"
    race_ticks=$ticks
    echo "$variant $process_ms $server_ns $load" >>"$work/races"
    stop_running
}

for ((race = 1; race <= races; ++race)); do
    echo "race $race of $races: ${race_variants[*]}" >&2
    for variant in "${race_variants[@]}"; do run_race "$variant"; done
done

# Median and spread of each state and program, and the ratios of the medians.
touch "$work/samples" "$work/races" # either part may have been asked for no times
python3 - "$work/samples" "$rounds" "$seconds" "$work/races" "$race_seed" "$race_ticks" \
    <<'SUMMARY'
import statistics, sys
from collections import defaultdict
cpu, wakeups, load = defaultdict(list), defaultdict(list), defaultdict(list)
for line in open(sys.argv[1]):
    state, program, share, rate, average = line.split()
    cpu[state, program].append(float(share))
    wakeups[state, program].append(float(rate))
    load[state].append(float(average))
def spread(values):
    return f"{statistics.median(values):.3f} ({min(values):.3f}..{max(values):.3f})"
def ratio(a, b):
    return f"{a / b:6.2f}" if b else "     -"
def print_rounds():
    programs = ("game", "floor", "fair", "baseline")
    print(f"{sys.argv[2]} rounds of {sys.argv[3]} s per state. CPU in % of one core, median (min..max);"
          " X servers' CPU and wake-ups (context switches) per second, medians;"
          " load: the 1-minute load average at the end of each state, median (min..max)."
          " The fair floor is the floor with a focused line edit where the skin selector stands")
    print(f"{'state':20} {'game':22} {'floor':22} {'fair floor':22} {'QMovie baseline':22}"
          f" {'g/fair':>7} {'g/floor':>7} {'g/QMovie':>8} {'f/QMovie':>8}  {'X: game':>7} {'floor':>6}"
          f" {'fair':>6} {'QMovie':>6}  {'wake: game':>10} {'floor':>6} {'fair':>6} {'QMovie':>6}  load")
    for state in ("idle", "minimised", "minimised-after-race"):
        m = {p: statistics.median(cpu[state, p]) for p in programs}
        x = [statistics.median(cpu[state, p + "-xserver"]) for p in programs]
        w = [statistics.median(wakeups[state, p]) for p in programs]
        print(f"{state:20} " + " ".join(f"{spread(cpu[state, p]):22}" for p in programs)
              + f" {ratio(m['game'], m['fair']):>7} {ratio(m['game'], m['floor']):>7}"
              f" {ratio(m['game'], m['baseline']):>8} {ratio(m['floor'], m['baseline']):>8}"
              "  " + " ".join(f"{v:6.3f}" for v in x) + "  " + " ".join(f"{v:6.1f}" for v in w)
              + f"  {spread(load[state])}")

# One race of fixed work: CPU in ms per program, and the ratios, race by race and of the medians.
races = defaultdict(list)
race_load = []
for line in open(sys.argv[4]):
    variant, process, server, average = line.split()
    races[variant].append((float(process), int(server) / 1e6))
    race_load.append(float(average))
def print_races():
    names = {"game": "game", "silent": "game, no sound folder", "floor": "floor",
             "baseline": "QMovie baseline"}
    def ms(values):
        return f"{statistics.median(values):6.0f} ({min(values):.0f}..{max(values):.0f})"
    print()
    print(f"One race of fixed work, seed {sys.argv[5]}: {sys.argv[6]} ticks of 100 ms in every"
          f" race; {len(races['game'])} races of each, taking turns. CPU in ms, median (min..max);"
          f" 1-minute load average at the races' ends {spread(race_load)}")
    print(f"{'program':22} {'process':18} {'X server':18} {'process + X':18}")
    for variant, name in names.items():
        process = [p for p, _ in races[variant]]
        server = [x for _, x in races[variant]]
        both = [p + x for p, x in races[variant]]
        print(f"{name:22} {ms(process):18} {ms(server):18} {ms(both):18}")
    print("Ratios: of the medians, then (min..max) of the same ratio race by race")
    def race_ratio(a, b, part):
        values = [part(x) / part(y) for x, y in zip(races[a], races[b]) if part(y)]
        medians = statistics.median(map(part, races[a])), statistics.median(map(part, races[b]))
        spread_text = f"({min(values):.2f}..{max(values):.2f})" if values else ""
        return f"{ratio(*medians).strip():>5} {spread_text:13}"
    print(f"{'':34} {'process alone':19} {'process + X server':19}")
    for a, b in (("game", "floor"), ("game", "baseline"), ("silent", "floor"), ("game", "silent"),
                 ("floor", "baseline")):
        print(f"{names[a] + ' / ' + names[b]:34} {race_ratio(a, b, lambda r: r[0]):19}"
              f" {race_ratio(a, b, lambda r: r[0] + r[1]):19}")
if cpu:
    print_rounds()
if races:
    print_races()
SUMMARY
