# Installs the build into a fresh prefix and checks what a desktop needs to start the game:
# the program, its skins and sounds, the icon, and a desktop entry that runs the program in the
# folder holding the skins and sounds.
#   cmake -D BUILD_DIR=<build> -D PREFIX=<scratch prefix> -D BINDIR=bin -D DATADIR=share
#         -P check_install.cmake

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(entry ${PREFIX}/${DATADIR}/applications/tarvenna.desktop)
file(READ ${entry} text)
function(expect_line line)
    string(FIND "\n${text}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${entry} lacks the line ${line}; it reads:\n${text}")
    endif()
endfunction()
expect_line("Type=Application")
expect_line("Name=Тарвенна")
expect_line("Exec=tarvenna")
expect_line("Icon=tarvenna")
expect_line("Path=${PREFIX}/${DATADIR}/tarvenna")
expect_line("Categories=Game;")

# The entry's own Path must hold the folders the game reads by relative paths.
string(REGEX MATCH "\nPath=([^\n]*)" path_line "\n${text}")
set(data_dir ${CMAKE_MATCH_1})
set(expected_files ${PREFIX}/${BINDIR}/tarvenna
                   ${PREFIX}/${DATADIR}/icons/hicolor/128x128/apps/tarvenna.png)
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
