#!/usr/bin/env bash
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
# The virtual display takes only clients that show its key, which xvfb-run keeps in the file
# named here; the commands printed carry it. Tools not installed yet are named with their package.
hint_tool() { # <command> <package>
    command -v "$1" >/dev/null || echo " (first: apt-get install $2)"
}
export TARVENNA_LOOK_HINT="$(hint_tool import imagemagick)" TARVENNA_SHARE_HINT="$(hint_tool x11vnc x11vnc)"
exec xvfb-run --auto-servernum --auth-file="$root/build/Xauthority" \
    --server-args="-screen 0 1024x768x24" bash -c '
    echo "No display here: Тарвенна runs on the virtual display $DISPLAY (Xvfb). Look at it with:"
    echo "  XAUTHORITY=$XAUTHORITY DISPLAY=$DISPLAY import -window root shot.png$TARVENNA_LOOK_HINT"
    echo "or share it with:"
    echo "  x11vnc -auth $XAUTHORITY -display $DISPLAY$TARVENNA_SHARE_HINT"
    echo "then connect a VNC viewer. Ctrl+C ends the game."
    exec ./tarvenna "$@"' tarvenna "$@"
