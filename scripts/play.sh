#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the game and starts it in the folder that holds its skins and
# sounds. Without a display it starts the game on a virtual one and says how to reach it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVENNA_TESTS=OFF >/dev/null
cmake --build "$root/build"
cd "$root/build/game"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec ./tarvenna "$@"
fi
exec "$root/scripts/headless.sh" "$root/build/Xauthority" ./tarvenna "$@"
