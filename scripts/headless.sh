#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program on a virtual display (Xvfb) and prints how to look at it and share it:
#   headless.sh <Xauthority file> <program> [arguments...]
# The display takes only clients that show its key, which xvfb-run keeps in the file named
# here; the printed commands carry it. Every printed command is a line of its own, to be pasted
# whole; a tool not installed yet gets its install line before it. The shared view listens on
# this machine only, stays up for viewer after viewer, and is reached through an SSH tunnel whose
# host the player fills in.
set -euo pipefail
auth_file=$1
shift
mkdir -p "$(dirname "$auth_file")"

install_line() { # <command> <package>
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo "
    command -v "$1" >/dev/null || printf '  %sapt-get install %s\n' "$sudo" "$2"
}
export TARVENNA_LOOK_INSTALL="$(install_line import imagemagick)"
export TARVENNA_SHARE_INSTALL="$(install_line x11vnc x11vnc)"
# This machine's own name for itself may mean nothing to the player's machine, so the tunnel's
# host is left for the player to fill in.
export TARVENNA_TUNNEL="ssh -L 5900:localhost:5900 $(id -un)@HOST"
exec xvfb-run --auto-servernum --auth-file="$auth_file" --server-args="-screen 0 1024x768x24" \
    bash -c '
    show() { [[ -n "$1" ]] && echo "$1"; echo "  $2"; }
    echo "No display here: Тарвенна runs on the virtual display $DISPLAY (Xvfb). Look at it with:"
    show "$TARVENNA_LOOK_INSTALL" "XAUTHORITY=$XAUTHORITY DISPLAY=$DISPLAY import -window root shot.png"
    echo "or share it on this machine only with:"
    show "$TARVENNA_SHARE_INSTALL" "x11vnc -localhost -forever -rfbport 5900 -auth $XAUTHORITY -display $DISPLAY"
    echo "and reach it from your own machine through a tunnel, HOST being the name or address you reach this machine by over SSH, then point a VNC viewer at localhost:5900:"
    echo "  $TARVENNA_TUNNEL"
    echo "Ctrl+C ends the game."
    exec "$@"' headless "$@"
