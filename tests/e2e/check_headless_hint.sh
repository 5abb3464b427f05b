#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program as play.sh does on a machine without a display, then runs the printed command
# for a look at the virtual display as a player would paste it, from a shell with no display and
# no Xauthority of its own, and checks it saves a screenshot.
#   check_headless_hint.sh <scripts/headless.sh> <scratch dir>
set -euo pipefail
headless=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"

# In a session of its own, so the virtual display and the program end with it.
setsid env -u DISPLAY -u XAUTHORITY "$headless" "$scratch/Xauthority" sleep 120 >hint.txt 2>&1 &
runner=$!
trap 'kill -- -$runner 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    grep -q "import -window" hint.txt && break
    sleep 0.2
done
cat hint.txt
look=$(grep "import -window" hint.txt | sed -e 's/^ *//')
[[ -n "$look" ]] || { echo "no command to look at the display was printed"; exit 1; }
env -u DISPLAY -u XAUTHORITY bash -c "$look"
identify shot.png

# The shared view listens on this machine only, and the tunnel to it is printed beside it.
grep -q "^  x11vnc -localhost " hint.txt && grep -q "^  ssh -L 5900:localhost:5900 " hint.txt ||
    { echo "no localhost-only share with its tunnel was printed"; exit 1; }
# The share outlives its first viewer, and the tunnel names a host for the player to fill in,
# explained on the line before it, not this machine's own name for itself.
grep -q "^  x11vnc .* -forever " hint.txt ||
    { echo "the share ends after its first viewer"; exit 1; }
grep -q "^  ssh -L 5900:localhost:5900 [^ ]*@HOST$" hint.txt && grep -q "HOST being " hint.txt ||
    { echo "the tunnel names no host to fill in"; exit 1; }
