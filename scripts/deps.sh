#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the game needs to build and run, with --tests also those its tests
# need, and with --bench those its benchmarks need. Installs only what is missing; uses sudo when
# not run as root. apt's own output goes to build-logs/apt.log; the terminal gets one line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# dpkg-dev and file: the build takes Debian's hardening flags from dpkg-buildflags, and CPack
# reads the program's dependencies with dpkg-shlibdeps and file. qt6-wayland opens the window in
# a Wayland session with no X server beside it. libdbus-1-dev: the start-up tries the desktop's
# buses through libdbus, as Qt joins them.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-qpa-plugins qt6-wayland
          qt6-translations-l10n libgif-dev libsdl2-dev libxcb1-dev libdbus-1-dev fonts-liberation
          xvfb xauth dpkg-dev file)
if [[ "${1:-}" == "--tests" ]]; then
    # DejaVu Sans, and Nimbus Sans of the URW fonts, stand in for the window's font when a test
    # rejects the Liberation fonts; qt6ct gives the window a dark palette; dex starts the game
    # from its desktop entry as a desktop does; xmllint and rsvg-convert read the SVG icons; orca,
    # the screen reader, listens to a whole game; twm, with the X fonts it needs, frames the window
    # as a desktop's window manager does; llvm-14 brings llvm-symbolizer-14, with which the
    # sanitizers name each frame of their reports.
    packages+=(xdotool x11-utils x11-xkb-utils imagemagick clang libclang-rt-14-dev
               fonts-dejavu-core fonts-urw-base35
               dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
               desktop-file-utils appstream lintian devscripts mandoc
               weston qt6ct dex libxml2-utils librsvg2-bin orca twm xfonts-75dpi llvm-14)
fi
if [[ "${1:-}" == "--windows" ]]; then
    # The MinGW-w64 cross compilers build Qt, giflib, SDL2 and the game for Windows from Debian's
    # source packages (dpkg-source unpacks them); Wine runs the art generator, the suites and the
    # installer; NSIS makes the installer. Xvfb, twm, xdotool, setxkbmap and ImageMagick drive
    # the game's window under Wine, and the real-window helpers the Linux suite shares need
    # Python's AT-SPI bindings to load. icoutils and xmllint read the program's icon and manifest.
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
               wine wine64 nsis xdotool twm xfonts-75dpi x11-utils x11-xkb-utils imagemagick
               python3-gi gir1.2-atspi-2.0 icoutils libxml2-utils)
fi
if [[ "${1:-}" == "--bench" ]]; then
    # twm exits at once with 'unable to open fontset "variable"' unless it finds X fonts; xprop
    # and xwininfo (x11-utils) confirm that a window really was minimised; valgrind counts the
    # instructions (callgrind).
    packages+=(libbenchmark-dev xdotool twm xfonts-75dpi x11-utils python3 valgrind)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# apt installs as root: as root itself, or through sudo for a user allowed to use it. A minimal
# Debian has no sudo, and the user is told so rather than "sudo: command not found".
sudo=""
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "Installing ${missing[*]} needs root: run this as root, or install sudo as root" \
             "(apt-get install sudo) and add yourself to the sudo group (adduser $(id -un) sudo)."
        exit 1
    fi
    sudo="sudo"
fi
log="$root/build-logs/apt.log"
mkdir -p "$(dirname "$log")"
echo "Installing ${missing[*]} (apt's output: $log)"
if ! { $sudo apt-get -o DPkg::Lock::Timeout=300 update &&
       DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y \
           --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log"
    echo "Installing the packages failed; all of apt's output is in $log"
    exit 1
fi
