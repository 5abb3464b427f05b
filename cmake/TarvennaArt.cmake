# SPDX-License-Identifier: GPL-3.0-or-later
# Where the art generator's output lands and how a target takes it in. Included by the top-level
# list before any subdirectory, so the folders that make the art and those that use it may be
# added in any order.

# The folder the program is built into and runs in, with its skins and sounds.
set(TARVENNA_GAME_DIR ${CMAKE_BINARY_DIR}/game)
# What the generator makes for the build itself: the list of the game folder's skins and cues,
# relative to it, and the runners the program starts with.
set(TARVENNA_ART_DIR ${CMAKE_BINARY_DIR}/art)
set(TARVENNA_GAME_FILES ${TARVENNA_ART_DIR}/game-files.txt)
set(TARVENNA_START_RUNNERS_DIR ${TARVENNA_ART_DIR}/runners)
# The program icon at each size a desktop looks it up in, from menus to software centres, drawn
# by the generator as <size>.png; and as scalable.svg for any size, and symbolic.svg, in one
# colour, for panels.
set(TARVENNA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(TARVENNA_ICON_SIZES 16 22 32 48 64 128 256)

# The standard skin's runners double as the pictures the window starts with, so they and the
# 128-pixel icon are compiled into the target as :/runners/1.gif .. 6.gif and
# :/icon/tarvenna.png. The target tarvenna_runtime_files, made in tools/artgen, draws them.
function(tarvenna_add_art_resources target)
    set(pictures)
    foreach(lane RANGE 1 6)
        set(picture ${TARVENNA_START_RUNNERS_DIR}/${lane}.gif)
        set_source_files_properties(${picture} PROPERTIES GENERATED TRUE
                                    QT_RESOURCE_ALIAS runners/${lane}.gif)
        list(APPEND pictures ${picture})
    endforeach()
    set(icon ${TARVENNA_ICON_DIR}/128.png)
    set_source_files_properties(${icon} PROPERTIES GENERATED TRUE QT_RESOURCE_ALIAS icon/tarvenna.png)
    qt_add_resources(${target} tarvenna_art PREFIX / FILES ${pictures} ${icon})
    add_dependencies(${target} tarvenna_runtime_files)
endfunction()
