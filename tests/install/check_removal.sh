#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build as the README says into a scratch /usr/local, removes it again with the
# README's own removal lines, and checks that nothing of the game is left: no file, and no folder
# of its own, which an emptied skins folder would be (it once hid the package's skins).
#   check_removal.sh <build> <scratch> <README.md>
set -euo pipefail
build=$1 scratch=$2 readme=$3
local_prefix="$scratch/usr/local"
rm -rf "$scratch"
# A component of its own, so that its manifest is apart from any other install's of this build.
cmake --install "$build" --prefix "$local_prefix" --component Unspecified >/dev/null
manifest="$build/install_manifest_Unspecified.txt"

# The commands of the README's removal block that undo `cmake --install`, run as written, on the
# scratch prefix and this build's manifest, without sudo.
removal=$(awk '/To remove the game again:/ { found = 1 } found && /^```sh/ { inside = 1; next }
               inside && /^```/ { exit } inside' "$readme" |
          grep -v 'apt-get' | sed -e 's/#.*$//' -e 's/^sudo //' -e 's/| *sudo /| /' \
              -e "s|build/install_manifest.txt|$manifest|g" -e "s|/usr/local|$local_prefix|g")
[[ -n "$removal" ]] || { echo "The README has no removal lines for cmake --install"; exit 1; }
echo "$removal"
bash -euo pipefail -c "$removal"

left=$(find "$local_prefix" -type f)
[[ -z "$left" ]] || { echo "Files left after the README's removal:"; echo "$left"; exit 1; }
own=$(find "$local_prefix" -path '*tarvenna*')
[[ -z "$own" ]] || { echo "The game's folders left after the README's removal:"; echo "$own"; exit 1; }
echo "nothing of the game is left in $local_prefix"
