#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# On a fresh machine as a user who is not root and has no sudo (a minimal Debian has none), the
# set-up says in one line what it needs, where it once failed with "sudo: command not found".
# The user and the missing packages are played by stand-ins for id and dpkg-query.
#   check_deps_without_root.sh <scripts/deps.sh> <scratch>
set -euo pipefail
deps=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/bin"
printf '#!/bin/sh\ncase "$1" in -u) echo 1000 ;; -un) echo player ;; *) exec /usr/bin/id "$@" ;; esac\n' \
    >"$scratch/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
chmod +x "$scratch/bin/id" "$scratch/bin/dpkg-query"
# Every tool deps.sh uses, but no sudo.
for tool in bash env mkdir dirname tail cat grep; do
    ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done

status=0
output=$(PATH="$scratch/bin" bash "$deps" 2>&1) || status=$?
lines=$(printf '%s\n' "$output" | wc -l)
echo "$output"
[[ $status -ne 0 ]] || { echo "deps.sh passed without root and without sudo"; exit 1; }
[[ $lines -eq 1 && $output == *"needs root"* && $output == *"sudo"* &&
   $output != *"command not found"* ]] ||
    { echo "deps.sh did not say in one line that it needs root or sudo"; exit 1; }
