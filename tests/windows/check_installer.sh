#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the game with its installer, silently, into a Windows of its own under Wine; checks
# the program, its data beside it, the Start-menu entry and the uninstaller's entry among the
# installed programs; starts the installed program; then removes it silently and checks that
# nothing is left but the player's own folder, which removal never touches.
#   check_installer.sh SETUP.EXE WINEPREFIX WINE
set -euo pipefail
setup=$1
export WINEPREFIX=$2
wine=$3
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

rm -rf "$WINEPREFIX"
"$wine" wineboot -i >/dev/null 2>&1
wineserver -w
drive="$WINEPREFIX/drive_c"
installed="$drive/Program Files/Tarvenna"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvenna.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.tarvenna.Tarvenna'
players="$drive/users/$(id -un)/AppData/Roaming/tarvenna"
# The player's own skin, there before the game and still there after it.
mkdir -p "$players/skins/mine"
echo mine >"$players/skins/mine/1.gif"

before=$(cd "$drive" && find . | sort)
# The installer and the uninstaller return at once and work on; wineserver -w waits until every
# program of this Windows has ended.
"$wine" "$setup" /S
wineserver -w
check "the program is installed" test -f "$installed/tarvenna.exe"
check "its data lies beside it" test -f "$installed/skins/Default/1.gif" -a \
      -f "$installed/skins/cars/6.gif" -a -f "$installed/sound/beg.wav"
check "its DLLs and Qt's plugins lie beside it" test -f "$installed/Qt6Widgets.dll" -a \
      -f "$installed/SDL2.dll" -a -f "$installed/platforms/qwindows.dll"
check "a Start-menu entry" test -f "$menu"
check "the Start-menu entry starts the installed program" \
      grep -qa 'Tarvenna\\tarvenna.exe' "$menu"
uninstall_entry=$("$wine" reg query "$key" /v UninstallString 2>/dev/null | tr -d '\r' || true)
check "an uninstaller listed with the installed programs" \
      grep -q 'uninstall.exe' <<<"$uninstall_entry"
check "the entry has the game's name" \
      grep -q 'Tarvenna' <<<"$("$wine" reg query "$key" /v DisplayName 2>/dev/null)"
version=$("$wine" "C:\\Program Files\\Tarvenna\\tarvenna.exe" --version 2>&1 | tr -d '\r' || true)
check "the installed program starts and tells its version ($version)" grep -q '1\.0' <<<"$version"

"$wine" "C:\\Program Files\\Tarvenna\\uninstall.exe" /S
wineserver -w
check "the program folder is gone" test ! -e "$installed"
check "the Start-menu entry is gone" test ! -e "$menu"
check "the uninstaller's entry is gone" \
      bash -c "! '$wine' reg query '$key' >/dev/null 2>&1"
check "the player's own skin is kept" test -f "$players/skins/mine/1.gif"
after=$(cd "$drive" && find . | sort)
left=$(comm -13 <(echo "$before") <(echo "$after") | grep -v -e '^\./windows/' \
           -e '/Temp' -e '^\./users/[^/]*/AppData/Local/Microsoft' || true)
check "nothing else is left behind${left:+: $left}" test -z "$left"
rm -rf "$WINEPREFIX"
echo "$failures failed"
[[ $failures -eq 0 ]]
