#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from the build's install rules, checks it with lintian, unpacks it
# into a scratch root and starts the unpacked copy through its desktop entry, in a folder of its
# own, on a virtual display.
#   check_package.sh <cpack> <build dir> <scratch dir> <python> <play_tarvenna.py> <app id>
set -euo pipefail
cpack=$1 build=$2 scratch=$3 python=$4 play=$5 app_id=$6

rm -rf "$scratch"
mkdir -p "$scratch"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
package=$(echo "$scratch"/package/*.deb)
dpkg-deb --info "$package"

# Every error and warning fails. Kept, as information only: the program is not linked with
# -z now (hardening-no-bindnow), and its .comment section names the compiler.
lintian --fail-on error,warning --tag-display-limit 0 "$package"

dpkg-deb -x "$package" "$scratch/root"
# The desktop files as shipped, with the package's own paths in them.
complaints=$(desktop-file-validate "$scratch/root/usr/share/applications/$app_id.desktop")
[[ -z "$complaints" ]] || { echo "$complaints"; exit 1; }
appstreamcli validate --no-net "$scratch/root/usr/share/metainfo/$app_id.metainfo.xml"
"$python" "$play" --entry "$scratch/root/usr/share/applications/$app_id.desktop" \
    --artifacts "$scratch/artifacts" installed_elsewhere
