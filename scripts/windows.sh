#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game for 64-bit Windows on Debian: installs what is missing, builds Qt, giflib and
# SDL2 for Windows from Debian's own source packages into a cache folder kept between runs, then
# the game, its suites, the portable zip and the installer, in build-windows/ (or the folder given
# with --build DIR; -D options go to cmake). With --toolchain it stops once the libraries are
# there and prints their folder. Output of the long steps goes to build-logs/; the terminal gets a line a step.
#
# The libraries' folder is named after the source versions and a digest of this script's build
# options, under ${XDG_CACHE_HOME:-~/.cache}/tarvenna/, and is built only when it is missing: a
# new Debian version or a changed option makes a new one. apt reads a source list and keeps its
# state in a folder of our own there, so that the machine's apt configuration is left alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logs="$root/build-logs"
jobs=$(nproc)
build="$root/build-windows"
toolchain_only=false
cmake_options=()
while [[ $# -gt 0 ]]; do
    case $1 in
        --toolchain) toolchain_only=true ;;
        --build) build=$2; shift ;;
        -D*) cmake_options+=("$1") ;;
        *) echo "usage: $0 [--toolchain] [--build DIR] [-DOPTION=VALUE...]" >&2; exit 64 ;;
    esac
    shift
done
mkdir -p "$logs"
"$root/scripts/deps.sh" --windows

cache="${XDG_CACHE_HOME:-$HOME/.cache}/tarvenna"
triplet=x86_64-w64-mingw32
toolchain_file="$root/cmake/mingw-w64-x86_64.cmake"

# What Qt leaves out: whatever the game does not use (OpenGL, Vulkan, D-Bus, SQL, XML, printing,
# JPEG, ICU's tables, zstd, glib), and every system_* library, since the bundled zlib, libpng,
# PCRE2, HarfBuzz and FreeType are all in Debian's tarball. Debian's tarball also leaves out the
# Wintab headers, so tablet events go; without Direct2D the DirectWrite 3 font database does not
# link, so it goes too and Qt keeps its plain DirectWrite one. Test and Network stay, for the
# tests.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF
    -DFEATURE_sql=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF
    -DFEATURE_openssl=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
)
# SDL gives the game its audio (WASAPI, DirectSound); its video subsystem stays, since SDL_main's
# SDL_RegisterApp lives there, but nothing that draws.
sdl_options=(
    -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
    -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_LOCALE=OFF
)
# giflib's library is its eight C files, built as a static library into the game.
gif_sources=(dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c
             openbsd-reallocarray.c quantize.c)

apt_dir="$cache/apt"
apt_options=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt_dir/sources"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache="
             -o "Dir::Cache::srcpkgcache=")
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial"
cat >"$apt_dir/sources/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
# The source lists are read again once a day, to see a new version.
if [[ -z $(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 -print -quit) ]]; then
    echo "Reading Debian's source lists"
    apt-get "${apt_options[@]}" update >"$logs/windows-apt.log" 2>&1 ||
        { tail -n 20 "$logs/windows-apt.log"; exit 1; }
fi
version() {
    apt-cache "${apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1
}
qt_version=$(version qt6-base)
gif_version=$(version giflib)
sdl_version=$(version libsdl2)
compiler=$($triplet-g++-posix -dumpfullversion)
options_digest=$(printf '%s\n' "$compiler" "${qt_options[@]}" "${sdl_options[@]}" \
                     "${gif_sources[@]}" | sha256sum | cut -c1-12)
prefix="$cache/mingw64-qtbase-$qt_version-giflib-$gif_version-sdl2-$sdl_version-$options_digest"

# Fetches a source package into $work and unpacks it, each of its files checked against the
# checksums its .dsc lists (apt has checked the .dsc against the signed index already).
fetch() {
    local package=$1 version=$2
    (cd "$work" && apt-get "${apt_options[@]}" source --download-only "$package=$version") \
        >>"$logs/windows-apt.log" 2>&1 || { tail -n 20 "$logs/windows-apt.log"; return 1; }
    local dsc
    dsc=$(ls "$work/${package}_${version#*:}.dsc")
    (cd "$work" && awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0}
                        on && NF == 3 {print $1 "  " $3}' "$dsc" | sha256sum --quiet -c -) ||
        { echo "$package: a file does not match its .dsc"; return 1; }
    (cd "$work" && dpkg-source --no-check -x "$dsc" "$package") >>"$logs/windows-apt.log" 2>&1
}

build_prefix() {
    local started=$SECONDS log="$logs/windows-toolchain.log"
    work="$cache/work"
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    echo "Building Qt $qt_version, giflib $gif_version and SDL2 $sdl_version for Windows" \
         "into $prefix ($jobs jobs; output: $log)"
    : >"$log"
    {
        fetch giflib "$gif_version"
        fetch libsdl2 "$sdl_version"
        fetch qt6-base "$qt_version"

        mkdir -p "$prefix/lib" "$prefix/include"
        (cd "$work/giflib" &&
            $triplet-gcc-posix -O2 -c "${gif_sources[@]}" &&
            $triplet-ar rcs "$prefix/lib/libgif.a" ./*.o &&
            cp gif_lib.h "$prefix/include/")

        cmake -S "$work/libsdl2" -B "$work/sdl-build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_INSTALL_PREFIX="$prefix" \
            "${sdl_options[@]}"
        cmake --build "$work/sdl-build" -j "$jobs"
        cmake --install "$work/sdl-build"

        cmake -S "$work/qt6-base" -B "$work/qt-build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            "${qt_options[@]}"
        cmake --build "$work/qt-build" -j "$jobs"
        cmake --install "$work/qt-build"
    } >>"$log" 2>&1 || {
        tail -n 40 "$log"
        echo "Building the Windows libraries failed; all of its output: $log"
        return 1
    }
    # Qt's installed files name the folder they were installed into, so the prefix is built in
    # place and marked whole at the end: a broken build is never taken for a finished one.
    touch "$prefix/.complete"
    rm -rf "$work"
    echo "Built the Windows libraries in $((SECONDS - started)) s"
}

[[ -f "$prefix/.complete" ]] || build_prefix
# Qt's own translations are not in qtbase's source, and are the same files on every system:
# Debian's, of the same Qt version, are taken in, for the game and its tests alike. Each qt_*.qm
# is a list of the catalogues it stands for: qtbase's and qtmultimedia's.
mkdir -p "$prefix/translations"
cp -u /usr/share/qt6/translations/{qt,qtbase,qtmultimedia}_*.qm "$prefix/translations/"
if $toolchain_only; then
    echo "$prefix"
    exit 0
fi

# The game, its suites and its packages. The art generator is built for Windows too and runs
# under Wine at build time, so the Windows game's art is drawn by the code that ships with it.
log="$logs/windows-build.log"
started=$SECONDS
echo "Building the game for Windows in $build (output: $log)"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
           -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DTARVENNA_WINDOWS_PREFIX="$prefix" \
           "${cmake_options[@]}" &&
       cmake --build "$build" -j "$jobs"; } >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "The Windows build failed; all of its output: $log"
    exit 1
fi
echo "Built the Windows game in $((SECONDS - started)) s: $build/game, and the zip and the" \
     "installer in $build/packages"
