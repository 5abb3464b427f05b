# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every test function of a Qt Test program but the ones named, so that the program's
# functions that wait in real time can be a test of their own, outside the quick loop:
#   cmake -D PROGRAM=<test program> -D LEFT_OUT=<function;function...> -P run_all_but.cmake
# A function named here that the program lacks fails the run, so a renamed one is never lost.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${PROGRAM} -functions OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed (${result})")
endif()
string(REGEX MATCHALL "[A-Za-z0-9_]+\\(\\)" declared "${listed}")
list(TRANSFORM declared REPLACE "\\(\\)" "")
foreach(function IN LISTS LEFT_OUT)
    if(NOT function IN_LIST declared)
        message(FATAL_ERROR "${PROGRAM} has no test function ${function}")
    endif()
endforeach()
set(functions ${declared})
list(REMOVE_ITEM functions ${LEFT_OUT})
execute_process(COMMAND ${PROGRAM} ${functions} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed (${result})")
endif()
