#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the picture decoder's fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz and runs it for a bounded time from a copy of the committed seed corpus and the
# runner and car pictures that the art generator draws.
# Exits non-zero when the fuzzer finds a crash, leak, hang or out-of-memory; the input that
# caused it is kept in build-fuzz/findings/.
#   bash scripts/fuzz.sh [seconds]    (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTARVENNA_FUZZ=ON -DTARVENNA_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_gifpicture tarvenna_runtime_files

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/* "$corpus"/
for skin in "$build"/game/skins/*/; do
    for picture in "$skin"*.gif; do
        cp "$picture" "$corpus/$(basename "$skin")-$(basename "$picture")"
    done
done
mkdir -p "$build/findings"
"$build/fuzz/fuzz_gifpicture" "$corpus" -dict="$root/fuzz/gif.dict" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$build/findings/" -print_final_stats=1
