# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Copies the run folder GAME_DIR to STAGE, the folder the zip and the installer are made of, each
# program and DLL without its debugging information, which a player has no use for. Run with
# cmake -P.
file(REMOVE_RECURSE ${STAGE})
file(COPY ${GAME_DIR}/ DESTINATION ${STAGE})
file(GLOB_RECURSE images ${STAGE}/*.exe ${STAGE}/*.dll)
foreach(image IN LISTS images)
    execute_process(COMMAND ${STRIP} --strip-debug ${image} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
