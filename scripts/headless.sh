#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program on a virtual display (Xvfb) and prints how to look at it and share it:
#   headless.sh <Xauthority file> <program> [arguments...]
# The display takes only clients that show its key, which xvfb-run keeps in the file named
# here; the printed commands carry it. Tools not installed yet are named with their package.
set -euo pipefail
auth_file=$1
shift
mkdir -p "$(dirname "$auth_file")"

first_install() { # <command> <package>
    command -v "$1" >/dev/null || echo " (first: apt-get install $2)"
}
export TARVENNA_LOOK_HINT="$(first_install import imagemagick)"
export TARVENNA_SHARE_HINT="$(first_install x11vnc x11vnc)"
exec xvfb-run --auto-servernum --auth-file="$auth_file" --server-args="-screen 0 1024x768x24" \
    bash -c '
    echo "No display here: Тарвенна runs on the virtual display $DISPLAY (Xvfb). Look at it with:"
    echo "  XAUTHORITY=$XAUTHORITY DISPLAY=$DISPLAY import -window root shot.png$TARVENNA_LOOK_HINT"
    echo "or share it with:"
    echo "  x11vnc -auth $XAUTHORITY -display $DISPLAY$TARVENNA_SHARE_HINT"
    echo "then connect a VNC viewer. Ctrl+C ends the game."
    exec "$@"' headless "$@"
