# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Lays out the Windows run folder GAME_DIR beside the program: Qt's DLLs, SDL's, the compiler's,
# the Windows platform and style plugins, and Qt's own translations. Then reads the imports of
# every program and DLL in the folder and fails on any DLL that is neither in the folder nor a
# part of Windows, so that a folder that would not start is never shipped. Run with cmake -P.

foreach(dll Qt6Core Qt6Gui Qt6Widgets)
    file(COPY ${QT_BIN_DIR}/${dll}.dll DESTINATION ${GAME_DIR})
endforeach()
file(COPY ${RUNTIME_DLLS} ${SDL_DLL} DESTINATION ${GAME_DIR})
file(COPY ${QT_PLUGIN_DIR}/platforms/qwindows.dll DESTINATION ${GAME_DIR}/platforms)
file(COPY ${QT_PLUGIN_DIR}/styles/qwindowsvistastyle.dll DESTINATION ${GAME_DIR}/styles)
file(GLOB translations ${TRANSLATIONS_DIR}/*.qm)
file(COPY ${translations} DESTINATION ${GAME_DIR}/translations)
# Qt's own folders (translations, plugins) are those of the folder the program lies in.
file(WRITE ${GAME_DIR}/qt.conf "[Paths]\nPrefix = .\n")

# The DLLs Windows itself has: those Wine carries as its own Windows, and the API sets.
set(wine_dlls /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
file(GLOB_RECURSE images RELATIVE ${GAME_DIR} ${GAME_DIR}/*.exe ${GAME_DIR}/*.dll)
set(present)
foreach(image IN LISTS images)
    get_filename_component(name ${image} NAME)
    string(TOLOWER ${name} name)
    list(APPEND present ${name})
endforeach()
set(missing)
foreach(image IN LISTS images)
    execute_process(COMMAND ${OBJDUMP} -p ${GAME_DIR}/${image} OUTPUT_VARIABLE headers
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "DLL Name: " "" dll "${import}")
        string(STRIP "${dll}" dll)
        string(TOLOWER "${dll}" dll)
        if(NOT dll IN_LIST present AND NOT EXISTS ${wine_dlls}/${dll}
           AND NOT dll MATCHES "^api-ms-win-")
            list(APPEND missing "${image} needs ${dll}")
        endif()
    endforeach()
endforeach()
if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "The Windows run folder ${GAME_DIR} lacks DLLs:\n  ${missing}")
endif()
