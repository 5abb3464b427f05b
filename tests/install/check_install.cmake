# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks what a desktop needs to list, find and start
# the game: the program, its skins and sounds, the icons at every size, a desktop entry, the
# AppStream metainfo, the manual page, the README and the copyright, all named by one reverse-DNS
# id.
#   cmake -D BUILD_DIR=<build> -D PREFIX=<scratch prefix> -D BINDIR=bin -D DATADIR=share
#         -D MANDIR=share/man -D DOCDIR=share/doc/tarvenna -D APP_ID=<id> -D ICON_SIZES=<sizes>
#         -P check_install.cmake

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
expect_line("Path=${PREFIX}/${DATADIR}/tarvenna")
expect_line("Categories=Game;SportsGame;")
# The window announces the entry's id, so a desktop shows the entry's icon and groups the window
# with its launcher.
expect_line("StartupNotify=true")
expect_line("StartupWMClass=${APP_ID}")

# The entry's own Path must hold the folders the game reads by relative paths.
string(REGEX MATCH "\nPath=([^\n]*)" path_line "\n${text}")
set(data_dir ${CMAKE_MATCH_1})
set(expected_files ${PREFIX}/${BINDIR}/tarvenna
                   ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml
                   ${PREFIX}/${MANDIR}/man6/tarvenna.6.gz
                   ${PREFIX}/${DOCDIR}/copyright
                   ${PREFIX}/${DOCDIR}/changelog.gz
                   ${PREFIX}/${DOCDIR}/README.md.gz)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected_files ${PREFIX}/${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(lane RANGE 1 6)
    list(APPEND expected_files ${data_dir}/skins/Default/${lane}.gif ${data_dir}/skins/cars/${lane}.gif)
endforeach()
foreach(cue beg aplod bdz)
    list(APPEND expected_files ${data_dir}/sound/${cue}.wav)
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
