# SPDX-License-Identifier: GPL-3.0-or-later
# The program is built as Debian builds its own packages, since it reads the player's own GIF and
# WAV files: with the flags `dpkg-buildflags` gives for hardening=+all (stack protector, fortified
# functions, read-only relocations bound at start-up, PIE). Applied to every target, so the game's
# libraries are hardened too. The build type still chooses the optimisation and the debug
# information, and the functions are fortified only in the builds that optimise, the only ones
# where glibc can check them. The file-prefix map is left out: it serves reproducible packages, and
# would make the compiler cache miss between source folders. Control-flow and stack-clash
# protection, which those flags leave out, are added below.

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

# Debian 12's flags leave out two protections gcc 12 has: stack-clash probes, and control-flow
# protection (landing pads for indirect branches, IBT, and a shadow stack of return addresses,
# SHSTK). Each is added where the compiler takes it; control-flow protection is for x86 alone.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
foreach(flag -fstack-clash-protection -fcf-protection=full)
    string(MAKE_C_IDENTIFIER "TARVENNA_HAS${flag}" known)
    check_cxx_compiler_flag(${flag} ${known})
    if(${known})
        add_compile_options(${flag})
    endif()
endforeach()
# The linker marks a program as built for both only when every object it links is marked, and
# Debian 12's glibc ships its start files (Scrt1.o, crti.o, crtn.o) unmarked, so the mark is set
# on the program itself. All of the program's own code is built for both; the start files' code
# keeps to plain calls and returns, as the shadow stack wants, but their entry points have no
# landing pad, which only a loader that enforced IBT on programs would refuse: Debian 12's loader
# enforces neither, and no Linux kernel enforces IBT on programs.
check_linker_flag(CXX "LINKER:-z,ibt,-z,shstk" TARVENNA_HAS_CET_MARK)
if(TARVENNA_HAS_fcf_protection_full AND TARVENNA_HAS_CET_MARK)
    add_link_options(LINKER:-z,ibt,-z,shstk)
endif()
