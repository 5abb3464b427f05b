# SPDX-License-Identifier: GPL-3.0-or-later
# The warnings every target of ours is built with; every target links tarvenna_warnings. With
# TARVENNA_WERROR (the test command's builds) a warning fails the build, so the build stays clean.
# Sign conversions are named for gcc, whose -Wconversion leaves them out, so gcc and clang both
# stop at the same lines.
option(TARVENNA_WERROR "Treat compiler warnings as errors" OFF)

add_library(tarvenna_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(tarvenna_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion
                                                   -Wsign-conversion)
    if(TARVENNA_WERROR)
        target_compile_options(tarvenna_warnings INTERFACE -Werror)
    endif()
elseif(MSVC)
    target_compile_options(tarvenna_warnings INTERFACE /W4 $<$<BOOL:${TARVENNA_WERROR}>:/WX>)
endif()
