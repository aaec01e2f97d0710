# Runs a Qt Test program under Wine and shows its report: there Qt Test writes it to a file, since
# what it prints does not reach the console. EMULATOR holds the Wine command with "|" between words.
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE "${REPORT}")
execute_process(COMMAND ${emulator} "${PROGRAM}" -o "${REPORT},txt" RESULT_VARIABLE result)
if(EXISTS "${REPORT}")
    file(READ "${REPORT}" report)
    message("${report}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
