#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the folder that holds its skins and
# sounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVENNA_TESTS=OFF >/dev/null
cmake --build "$root/build"
cd "$root/build/game"
exec ./tarvenna "$@"
