#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the Windows program as Windows does: a windowed program, relocatable anywhere in a 64-bit
# address space (ASLR, high-entropy), its data never run (DEP); its icon at every size up to
# 256 (icoutils); its manifest well-formed (xmllint) and asking for per-monitor DPI awareness,
# the UTF-8 code page and long paths, naming the Windows versions it was made for; its version
# resource.
#   check_program.sh TARVENNA.EXE OBJDUMP VERSION
set -uo pipefail
program=$1 objdump=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

headers=$("$objdump" -p "$program")
check "a windowed program, no console" grep -q 'Subsystem.*Windows GUI' <<<"$headers"
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    check "marked $flag" grep -qw "$flag" <<<"$headers"
done

wrestool -x --type=14 "$program" -o "$work/tarvenna.ico"
icons=$(icotool -l "$work/tarvenna.ico")
for size in 16 32 48 256; do
    check "the icon at ${size} pixels" grep -q -- "--width=$size --height=$size --bit-depth=32" <<<"$icons"
done

wrestool -x --type=24 --raw "$program" -o "$work/manifest.xml"
check "the manifest is well-formed XML" xmllint --noout "$work/manifest.xml"
check "per-monitor DPI awareness" grep -q '<dpiAwareness[^>]*>PerMonitorV2<' "$work/manifest.xml"
check "the UTF-8 code page" grep -q '<activeCodePage[^>]*>UTF-8<' "$work/manifest.xml"
check "paths past 260 characters" grep -q '<longPathAware[^>]*>true<' "$work/manifest.xml"
check "Windows 10 and 11 supported" \
      grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' "$work/manifest.xml"

wrestool -x --type=16 --raw "$program" -o "$work/version.res"
# The version resource's strings are UTF-16.
strings=$(iconv -f UTF-16LE -t UTF-8 "$work/version.res" 2>/dev/null | tr -c '[:print:]' ' ')
check "the version resource names the game and its version $version" \
      grep -q "ProductName *Tarvenna.*ProductVersion *$version" <<<"$strings"
echo "$failures failed"
[[ $failures -eq 0 ]]
