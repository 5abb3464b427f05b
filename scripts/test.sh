#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game and runs every test: the unit, widget, install and
# real-window suites side by side, one a core, a bounded fuzzing run of the picture decoder, and
# the unit and widget suites again under AddressSanitizer and UBSan, built with clang so that its
# warnings fail the build as gcc's do, and the game built for Windows with its suites, installer
# and a real window run under Wine. Every stage runs even when one before it failed (a suite
# needs only its own build). The end is a table of the stages, with the failed tests by name,
# and one line "N passed, N failed": each test of either ctest run counts as one, so does the
# fuzzing run and so does a stage that failed before any test (the packages, a build). Exits
# non-zero when anything failed or could not run. What the builds printed is in build-logs/.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logs="$root/build-logs"
mkdir -p "$logs"
jobs=$(nproc)

stages=() results=() times=() failures=()
passed=0 failed=0

# Runs one stage, "name command...", and keeps its line of the table. A command returns 0 when
# it passed and 2 when it could not run; a stage that failed without counting a test of its own
# counts as one failure.
stage() {
    local name=$1
    shift
    local started=$SECONDS before=$failed status=0
    echo
    echo "=== $name"
    "$@" || status=$?
    case $status in
        0) results+=(passed) ;;
        2) results+=("not run") ;;
        *) results+=(FAILED)
           [[ $failed -eq $before ]] && failed=$((failed + 1)) ;;
    esac
    stages+=("$name")
    times+=("$((SECONDS - started)) s")
}

# A build's output goes to its log; on a failure its last lines are shown.
build() {
    local name=$1 dir=$2
    shift 2
    local log="$logs/$name.log"
    if { cmake -S "$root" -B "$dir" -G Ninja "$@" && cmake --build "$dir"; } >"$log" 2>&1; then
        echo "built $dir (output: $log)"
        return 0
    fi
    tail -n 40 "$log"
    echo "the build failed; all of its output: $log"
    failures[${#stages[@]}]="see build-logs/$name.log"
    return 1
}

# Runs ctest with its own output and closing lines, counts its tests and names those that failed.
suite() {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" | tee "$logs/ctest.out"
    local status=${PIPESTATUS[0]}
    local counts bad all
    counts=$(sed -nE 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+)$/\1 \2/p' \
        "$logs/ctest.out" | tail -n 1)
    if [[ -n "$counts" ]]; then
        read -r bad all <<<"$counts"
        passed=$((passed + all - bad))
        failed=$((failed + bad))
    fi
    # The failed tests' names, from ctest's own record of its last run.
    local last="$dir/Testing/Temporary/LastTestsFailed.log"
    if [[ $status -ne 0 && -f "$last" ]]; then
        failures[${#stages[@]}]=$(cut -d: -f2- "$last" | paste -sd' ')
    fi
    [[ $status -eq 0 ]]
}

fuzz() {
    if "$root/scripts/fuzz.sh" 60; then
        passed=$((passed + 1))
        return 0
    fi
    failures[${#stages[@]}]="fuzz_gifpicture (its input: build-fuzz/findings/)"
    return 1
}

# A suite whose build failed is not run on what an earlier build left.
unit_suites() {
    [[ ${results[-1]} == passed ]] || { echo "not run: its build failed"; return 2; }
    suite "$root/build-tests"
}

sanitized_suites() {
    [[ ${results[-1]} == passed ]] || { echo "not run: its build failed"; return 2; }
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/tests/sanitizers/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        suite "$root/build-asan" -L unit
}

# The Windows game: Qt, giflib and SDL2 for Windows from the cache or built from Debian's sources,
# the game, its suites and its packages, by the same command a maintainer runs.
windows_build() {
    local log="$logs/windows.log"
    # MinGW's warnings fail this build as gcc's and clang's fail theirs.
    if "$root/scripts/windows.sh" --build "$root/build-windows" -DTARVENNA_WERROR=ON 2>&1 |
        tee "$log"; then
        return 0
    fi
    failures[${#stages[@]}]="see build-logs/windows.log and build-logs/windows-*.log"
    return 1
}

# Every unit and widget suite, the Windows forms of the file cases, the installer and a real
# window, each under Wine.
windows_suites() {
    [[ ${results[-1]} == passed ]] || { echo "not run: its build failed"; return 2; }
    suite "$root/build-windows"
}

started=$SECONDS
stage "packages" "$root/scripts/deps.sh" --tests
stage "build (gcc)" build build-tests "$root/build-tests" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVENNA_WERROR=ON
stage "every suite" unit_suites
stage "fuzzing, 60 s" fuzz
stage "build (clang, sanitizers)" build build-asan "$root/build-asan" \
    -DCMAKE_BUILD_TYPE=Debug -DTARVENNA_SANITIZE=ON -DTARVENNA_WERROR=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
stage "unit and widget suites, sanitized" sanitized_suites
stage "build (Windows, MinGW-w64)" windows_build
stage "Windows suites, under Wine" windows_suites

echo
{
    printf '%-36s %-7s %7s  %s\n' stage result time "failed tests"
    for i in "${!stages[@]}"; do
        printf '%-36s %-7s %7s  %s\n' "${stages[$i]}" "${results[$i]}" "${times[$i]}" \
            "${failures[$i]:-}"
    done
    printf '%-36s %-7s %7s\n' total "" "$((SECONDS - started)) s"
} | sed 's/ *$//'
echo "$passed passed, $failed failed"
for result in "${results[@]}"; do
    [[ $result == passed ]] || exit 1
done
