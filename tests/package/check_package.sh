#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from the build's install rules, checks it with lintian, reads its
# dependencies, unpacks it into a scratch root, checks the program's hardening and stripping and
# starts the unpacked copy through its desktop entry, in a folder of its own and by a desktop's
# launcher, on a virtual display.
#   check_package.sh <cpack> <build dir> <scratch dir> <python> <play_tarvenna.py> <app id>
set -euo pipefail
cpack=$1 build=$2 scratch=$3 python=$4 play=$5 app_id=$6

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
package=$(echo "$scratch"/package/*.deb)
dpkg-deb --info "$package"

# Every error and warning fails. Kept, as information only: the program's .comment section
# names the compiler.
lintian --fail-on error,warning --tag-display-limit 0 "$package"

# What a desktop needs to start it: Qt's widgets and its platform plugins, X11's and Wayland's,
# giflib, SDL2 and the window's font. A package made without dpkg-shlibdeps would name the
# plugins alone.
depends=$(dpkg-deb --field "$package" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }')
for needed in libqt6widgets6 qt6-qpa-plugins qt6-wayland libgif7 libsdl2-2.0-0 fonts-liberation; do
    grep -qx "$needed" <<<"$depended" || { echo "Depends lacks $needed: $depends"; exit 1; }
done

dpkg-deb -x "$package" "$scratch/root"
# Built as Debian builds its own (dpkg-buildflags, hardening=+all) with control-flow and
# stack-clash protection besides, stripped, no debug information, and every check of
# hardening-check passed. Stack-clash probes show only in functions with a frame beyond a page,
# which the program may not have (hardening-check then says "unknown"), and a fortified call only
# where the compiler knows a buffer's size; so every one of the program's sources is also checked
# for having been compiled with each of the three.
program="$scratch/root/usr/games/tarvenna"
hardening-check "$program"
"$python" - "$build/compile_commands.json" <<'EOF'
import json, sys
sources = [entry for entry in json.load(open(sys.argv[1])) if "/src/" in entry["file"]]
if not sources:
    sys.exit("no sources found")
for flag in ("-D_FORTIFY_SOURCE=", "-fstack-clash-protection", "-fcf-protection=full"):
    without = [entry["file"] for entry in sources if flag not in entry["command"]]
    if without:
        sys.exit(f"compiled without {flag}: {without}")
EOF
if readelf --section-headers "$program" | grep -E '\.(debug_|symtab)'; then
    echo "$program carries debug information or a symbol table"
    exit 1
fi
# The desktop files as shipped, with the package's own paths in them. The entry names the id the
# window announces, so a desktop groups the window with its launcher.
entry="$scratch/root/usr/share/applications/$app_id.desktop"
for line in "StartupWMClass=$app_id" "StartupNotify=true"; do
    grep -qx "$line" "$entry" || { echo "$entry lacks $line"; exit 1; }
done
complaints=$(desktop-file-validate "$entry")
[[ -z "$complaints" ]] || { echo "$complaints"; exit 1; }
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/$app_id.metainfo.xml"
# Started as the player's desktop starts it, by a launcher that honours the whole entry, the
# game reads the player's own skin and cue from the player's data folder.
"$python" "$play" --entry "$entry" \
    --artifacts "$scratch/artifacts" installed_elsewhere launched_player_data
# The unpacked program announces the entry's id: WM_CLASS under X, the app id under Wayland.
"$python" "$(dirname "$play")/integrate_tarvenna.py" --program "$program" --entry "$entry" \
    --artifacts "$scratch/artifacts" window_ids
