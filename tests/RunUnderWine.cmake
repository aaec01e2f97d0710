# Runs a Qt Test program under Wine and shows its report: there Qt Test writes it to a file, since
# what it prints does not reach the console. EMULATOR holds the Wine command with "|" between words.
# The program's own output goes to a file too, not to a pipe: Wine's desktop process, started by
# the first program that makes a window, would inherit the pipe and hold it open after the end.
#
# Now and then, on a loaded machine, a window test under Wine stops for good inside a modal window
# or a wait: a timer of Wine's that never fires, in that one process (natively, and in the next
# run under Wine, the same test takes a fraction of a second). A program that has not ended after
# HANG_SECONDS is stopped, its report so far is shown, and it is run once more; one that fails
# is never run again. The same tests run natively, with no second try, in the Linux suites.
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(NOT DEFINED HANG_SECONDS)
    set(HANG_SECONDS 120)
endif()

function(show_report)
    foreach(file "${REPORT}.log" "${REPORT}")
        if(EXISTS "${file}")
            file(READ "${file}" text)
            message("${text}")
        endif()
    endforeach()
endfunction()

foreach(attempt 1 2)
    file(REMOVE "${REPORT}" "${REPORT}.log")
    # timeout stops the whole process group, the Windows program included, not only the shell.
    execute_process(COMMAND timeout --kill-after=10 ${HANG_SECONDS} ${emulator} "${PROGRAM}" -o "${REPORT},txt"
                    RESULT_VARIABLE result OUTPUT_FILE "${REPORT}.log" ERROR_FILE "${REPORT}.log")
    if(NOT (result EQUAL 124 OR result EQUAL 137) OR attempt EQUAL 2)
        break()
    endif()
    message("${PROGRAM} had not ended after ${HANG_SECONDS} s and was stopped; its report so far:")
    show_report()
    message("Running it once more.")
endforeach()
show_report()
if(result EQUAL 124 OR result EQUAL 137)
    message(FATAL_ERROR "${PROGRAM} had not ended after ${HANG_SECONDS} s, twice")
elseif(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
