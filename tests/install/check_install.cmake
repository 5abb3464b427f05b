# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks what a desktop needs to list, find and start
# the game: the program, its skins and sounds, the icons at every size, a desktop entry, the
# AppStream metainfo, the manual page, the README and the copyright, all named by one reverse-DNS
# id.
#   cmake -D BUILD_DIR=<build> -D PREFIX=<scratch prefix> -D BINDIR=bin -D DATADIR=share
#         -D MANDIR=share/man -D DOCDIR=share/doc/tarvenna -D APP_ID=<id> -D ICON_SIZES=<sizes>
#         -D GAME_FILES=<the art generator's list of skins and cues> -P check_install.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop)
file(READ ${entry} text)
function(expect_line line)
    string(FIND "\n${text}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${entry} lacks the line ${line}; it reads:\n${text}")
    endif()
endfunction()
expect_line("Type=Application")
# Found by typing its name in either script: the Latin name, and the Cyrillic one in Russian.
expect_line("Name=Tarvenna")
expect_line("Name[ru]=Тарвенна")
expect_line("Exec=tarvenna")
expect_line("Icon=${APP_ID}")
expect_line("Categories=Game;SportsGame;")
# The window announces the entry's id, so a desktop shows the entry's icon and groups the window
# with its launcher.
expect_line("StartupNotify=true")
expect_line("StartupWMClass=${APP_ID}")

# No folder to start in: a launcher starts the game where the player is, so the player's own
# skins come before the game's, which the game finds from the program's folder.
string(FIND "\n${text}" "\nPath=" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "${entry} names a folder to start the game in; it reads:\n${text}")
endif()

set(data_dir ${PREFIX}/${DATADIR}/tarvenna)
set(expected_files ${PREFIX}/${BINDIR}/tarvenna
                   ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml
                   ${PREFIX}/${MANDIR}/man6/tarvenna.6.gz
                   ${PREFIX}/${DOCDIR}/copyright
                   ${PREFIX}/${DOCDIR}/changelog.gz
                   ${PREFIX}/${DOCDIR}/README.md.gz)
set(icons ${PREFIX}/${DATADIR}/icons/hicolor)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected_files ${icons}/${size}x${size}/apps/${APP_ID}.png)
endforeach()
set(scalable_icon ${icons}/scalable/apps/${APP_ID}.svg)
set(symbolic_icon ${icons}/symbolic/apps/${APP_ID}-symbolic.svg)
list(APPEND expected_files ${scalable_icon} ${symbolic_icon})
# Every skin's pictures and every cue, as the art generator listed them from the game's tables.
file(STRINGS ${GAME_FILES} game_files)
if(NOT game_files)
    message(FATAL_ERROR "${GAME_FILES} lists no skin or cue")
endif()
foreach(game_file IN LISTS game_files)
    list(APPEND expected_files ${data_dir}/${game_file})
endforeach()
foreach(file IN LISTS expected_files)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# The metainfo names the entry it launches and the icon by the same id.
file(READ ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml metainfo)
foreach(tag "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
            "<icon type=\"stock\">${APP_ID}</icon>")
    string(FIND "${metainfo}" "${tag}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the metainfo lacks ${tag}")
    endif()
endforeach()

# The SVG icons are well-formed XML and render as librsvg, which desktops draw icons with, reads
# them: the scalable one as the same car as the largest PNG, the symbolic one in one colour alone,
# with no outline, for the desktop to tint.
find_program(XMLLINT xmllint REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(IMAGEMAGICK_COMPARE compare REQUIRED)
function(run_checked)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${result}):\n${output}")
    endif()
endfunction()
run_checked(${XMLLINT} --noout ${scalable_icon} ${symbolic_icon})
list(GET ICON_SIZES -1 largest)
set(rendered ${PREFIX}/../icon-check)
file(MAKE_DIRECTORY ${rendered})
run_checked(${RSVG_CONVERT} --width ${largest} --height ${largest} --output
            ${rendered}/scalable.png ${scalable_icon})
run_checked(${RSVG_CONVERT} --output ${rendered}/symbolic.png ${symbolic_icon})
# The root-mean-square difference of the channels, from 0 to 1, in brackets.
execute_process(COMMAND ${IMAGEMAGICK_COMPARE} -metric RMSE ${rendered}/scalable.png
                        ${icons}/${largest}x${largest}/apps/${APP_ID}.png null:
                ERROR_VARIABLE difference)
string(REGEX MATCH "\\(([0-9.e-]+)\\)" _ "${difference}")
if(NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 GREATER 0.03)
    message(FATAL_ERROR "the scalable icon does not draw the ${largest}-pixel icon's car: "
                        "${difference}")
endif()
file(READ ${symbolic_icon} symbolic)
string(REGEX MATCHALL "fill=\"[^\"]*\"" fills "${symbolic}")
list(REMOVE_DUPLICATES fills)
list(LENGTH fills colours)
string(FIND "${symbolic}" "stroke" stroked)
if(NOT colours EQUAL 1 OR NOT stroked EQUAL -1)
    message(FATAL_ERROR "the symbolic icon is not in one colour alone (${fills}, stroke at "
                        "${stroked}):\n${symbolic}")
endif()
