# SPDX-License-Identifier: GPL-3.0-or-later
# The game built for Windows with MinGW-w64 (cmake/mingw-w64-x86_64.cmake): how its programs run
# under Wine during the build and its tests, its hardening, the program's resources (icon, version
# and manifest), the run folder with every DLL the program loads, and the portable zip and the
# NSIS installer made of that folder.

# The compiler's own run-time DLLs, which every program and Qt library needs beside it, and the
# stack protector's.
set(TARVENNA_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler's ${dll} is not found")
    endif()
    list(APPEND TARVENNA_MINGW_RUNTIME_DLLS ${path})
endforeach()
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(TARVENNA_QT_BIN_DIR ${qt_core_dll} DIRECTORY)
get_filename_component(TARVENNA_QT_PLUGIN_DIR ${TARVENNA_QT_BIN_DIR}/../plugins ABSOLUTE)

# Wine runs the build's Windows programs (the art generator, the tests) in a Windows of the
# build's own, never the user's ~/.wine, and finds their DLLs where they were built; its fixme
# lines are not ours. The game's folder has its DLLs beside it and needs no path.
find_program(TARVENNA_WINE NAMES wine wine64 REQUIRED)
set(wine_path)
foreach(dir ${TARVENNA_QT_BIN_DIR} ${TARVENNA_MINGW_RUNTIME_DLLS})
    if(NOT IS_DIRECTORY ${dir})
        get_filename_component(dir ${dir} DIRECTORY)
    endif()
    string(REPLACE "/" "\\" dir "Z:${dir}")
    list(APPEND wine_path "${dir}")
endforeach()
list(REMOVE_DUPLICATES wine_path)
list(JOIN wine_path ";" TARVENNA_WINE_PATH)
set(TARVENNA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(TARVENNA_WINE_TEMP ${CMAKE_BINARY_DIR}/wine-temp)
string(REPLACE "/" "\\" TARVENNA_WINE_TEMP_WINDOWS "Z:${TARVENNA_WINE_TEMP}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
               GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# Debian's hardening flags are for ELF programs (MinGW's linker has no -z options, and its gcc 12
# fails inside -fstack-clash-protection): a Windows program gets what the PE format has instead.
# Its image is relocated anywhere in a 64-bit address space (ASLR with high-entropy addresses),
# its data never runs (DEP), and the stack protector and fortified functions guard as they do
# on Linux. Control Flow Guard and shadow stacks are not to be had from gcc.
add_compile_options(-fstack-protector-strong
                    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
add_link_options(-fstack-protector-strong LINKER:--dynamicbase LINKER:--high-entropy-va
                 LINKER:--nxcompat)
# SDL's headers would otherwise rename main(): the game and the tests have their own.
add_compile_definitions(SDL_MAIN_HANDLED)

# The program's resources: its icon, drawn by the art generator; its version, as Explorer shows
# it; and its manifest, which asks for per-monitor DPI awareness, UTF-8 as the code page and paths
# past 260 characters, and names the Windows versions it was made for.
function(tarvenna_windows_program target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/windows)
    set(TARVENNA_ICON_FILE ${TARVENNA_ICON_DIR}/tarvenna.ico)
    set(TARVENNA_MANIFEST_FILE ${dir}/tarvenna.exe.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/tarvenna.exe.manifest.in
                   ${TARVENNA_MANIFEST_FILE} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/tarvenna.rc.in ${dir}/tarvenna.rc @ONLY)
    set_source_files_properties(${dir}/tarvenna.rc PROPERTIES
                                OBJECT_DEPENDS "${TARVENNA_ICON_FILE};${TARVENNA_MANIFEST_FILE}")
    target_sources(${target} PRIVATE ${dir}/tarvenna.rc)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    add_dependencies(${target} tarvenna_runtime_files)

    # The run folder: the program, and beside it every DLL it loads, with Qt's plugins where Qt
    # looks for them (the Windows platform and style), and Qt's own translations where qt.conf
    # tells Qt they are. The step fails
    # on any DLL that neither the folder nor Windows has.
    get_filename_component(TARVENNA_QT_TRANSLATIONS_DIR ${TARVENNA_QT_BIN_DIR}/../translations
                           ABSOLUTE)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D GAME_DIR=${TARVENNA_GAME_DIR} -D QT_BIN_DIR=${TARVENNA_QT_BIN_DIR}
                -D QT_PLUGIN_DIR=${TARVENNA_QT_PLUGIN_DIR}
                "-DRUNTIME_DLLS=${TARVENNA_MINGW_RUNTIME_DLLS}"
                -D SDL_DLL=$<TARGET_FILE:SDL2::SDL2>
                -D TRANSLATIONS_DIR=${TARVENNA_QT_TRANSLATIONS_DIR}
                -D OBJDUMP=${CMAKE_OBJDUMP}
                -P ${PROJECT_SOURCE_DIR}/cmake/windows/deploy.cmake
        COMMENT "Laying out the Windows run folder"
        VERBATIM)

    # The portable zip and the installer, made of the run folder.
    set(package_name tarvenna-${PROJECT_VERSION}-windows-x86_64)
    set(packages ${CMAKE_BINARY_DIR}/packages)
    find_program(TARVENNA_MAKENSIS makensis REQUIRED)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/installer.nsi.in
                   ${dir}/installer.nsi @ONLY)
    add_custom_target(windows_packages ALL
        COMMAND ${CMAKE_COMMAND} -D GAME_DIR=${TARVENNA_GAME_DIR}
                -D STAGE=${packages}/${package_name} -D STRIP=${CMAKE_STRIP}
                -P ${PROJECT_SOURCE_DIR}/cmake/windows/stage.cmake
        COMMAND ${CMAKE_COMMAND} -E chdir ${packages}
                ${CMAKE_COMMAND} -E tar cf ${package_name}.zip --format=zip ${package_name}
        COMMAND ${CMAKE_COMMAND} -D FOLDER=${packages}/${package_name} -D OUTPUT=${dir}/files.nsh
                -P ${PROJECT_SOURCE_DIR}/cmake/windows/nsisfiles.cmake
        COMMAND ${TARVENNA_MAKENSIS} -V2 -INPUTCHARSET UTF8
                -DOUTFILE=${packages}/${package_name}-setup.exe ${dir}/installer.nsi
        BYPRODUCTS ${packages}/${package_name}.zip ${packages}/${package_name}-setup.exe
        DEPENDS ${target}
        COMMENT "Making the portable zip and the installer"
        VERBATIM)
endfunction()
