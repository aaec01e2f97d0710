# Runs a Qt Test program under Wine and shows its report: there Qt Test writes it to a file, since
# what it prints does not reach the console. EMULATOR holds the Wine command with "|" between words.
# The program's own output goes to a file too, not to a pipe: Wine's desktop process, started by
# the first program that makes a window, would inherit the pipe and hold it open after the end.
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE "${REPORT}" "${REPORT}.log")
execute_process(COMMAND ${emulator} "${PROGRAM}" -o "${REPORT},txt" RESULT_VARIABLE result
                OUTPUT_FILE "${REPORT}.log" ERROR_FILE "${REPORT}.log")
foreach(file "${REPORT}.log" "${REPORT}")
    if(EXISTS "${file}")
        file(READ "${file}" text)
        message("${text}")
    endif()
endforeach()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
