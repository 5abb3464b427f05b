# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the report probe and checks that AddressSanitizer's report names the functions of its
# frames: without llvm-symbolizer on the path a fresh machine's reports gave bare addresses.
#   cmake -D PROBE=<report_probe> -P check_symbolised.cmake
execute_process(COMMAND ${PROBE} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE report)
if(result EQUAL 0)
    message(FATAL_ERROR "the probe read past its array with no report:\n${output}${report}")
endif()
string(FIND "${report}" "heap-buffer-overflow" reported)
string(FIND "${report}" "readPastTheEndOnPurpose" named)
string(FIND "${report}" "symbolizer" complaint)
if(reported EQUAL -1 OR named EQUAL -1 OR NOT complaint EQUAL -1)
    message(FATAL_ERROR "AddressSanitizer's report names no function:\n${report}")
endif()
