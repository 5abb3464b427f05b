#!/usr/bin/env bash
# Installs what is missing, builds the game and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --tests
cmake -S "$root" -B "$root/build-tests" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build-tests"
ctest --test-dir "$root/build-tests" --output-on-failure
