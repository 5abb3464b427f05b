# SPDX-License-Identifier: GPL-3.0-or-later
# The program is built as Debian builds its own packages, since it reads the player's own GIF and
# WAV files: with the flags `dpkg-buildflags` gives for hardening=+all (stack protector, fortified
# functions, read-only relocations bound at start-up, PIE). Applied to every target, so the game's
# libraries are hardened too. The build type still chooses the optimisation and the debug
# information, and the functions are fortified only in the builds that optimise, the only ones
# where glibc can check them. The file-prefix map is left out: it serves reproducible packages, and
# would make the compiler cache miss between source folders.

find_program(TARVENNA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT TARVENNA_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "The packaged program is built with Debian's flags, which dpkg-buildflags "
                        "gives: install dpkg-dev (bash scripts/deps.sh does), or configure with "
                        "-DTARVENNA_PACKAGE=OFF")
endif()

function(tarvenna_debian_flags kind out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${TARVENNA_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O.*|ffile-prefix-map=.*)$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

tarvenna_debian_flags(CPPFLAGS cppflags)
tarvenna_debian_flags(CXXFLAGS cxxflags)
tarvenna_debian_flags(LDFLAGS ldflags)
list(TRANSFORM cppflags REPLACE "^(-D_FORTIFY_SOURCE=.*)$"
     "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:\\1>")
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
