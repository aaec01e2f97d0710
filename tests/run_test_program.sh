#!/bin/bash
# Runs one test program of the suite and tells CTest the truth about it:
#   run_test_program.sh [OPTION...] -- COMMAND [ARG...]
#
# The program passes only if it ends with status 0 and its report reached its end: Qt Test's
# "Totals:" line, GoogleTest's "[==========] N tests from M test suites ran." with N above 0, or a
# line of the caller's own. A program that has not ended after the hang limit is looked into
# before it is stopped: the backtraces of all its threads (gdb, or winedbg under Wine) and its
# report so far go into the log, so that a hang can be told from a slow machine afterwards.
#
# Options:
#   --summary qt|gtest|line=ERE   what the end of the report looks like (required)
#   --hang SECONDS                how long the program may run before it counts as hung (240)
#   --report-to-file              Qt Test writes its report to a file (under Wine, where what a
#                                 program prints does not reach the console): -o FILE,txt is added
#   --wineprefix DIR              the program runs under Wine in that prefix: backtraces by winedbg
#   --retry-hang                  a program that hung is run once more; one that failed never is
#
# GoogleTest's listing of its tests (--gtest_list_tests, CTest's discovery) is passed straight on.
set -u

summary="" hang=240 report_to_file=0 wineprefix="" retry_hang=0
while [ $# -gt 0 ]; do
    case "$1" in
    --summary) summary=$2; shift 2 ;;
    --hang) hang=$2; shift 2 ;;
    --report-to-file) report_to_file=1; shift ;;
    --wineprefix) wineprefix=$2; shift 2 ;;
    --retry-hang) retry_hang=1; shift ;;
    --) shift; break ;;
    *) echo "run_test_program.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ -z "$summary" ] || [ $# -eq 0 ]; then
    echo "usage: run_test_program.sh --summary qt|gtest|line=ERE [OPTION...] -- COMMAND [ARG...]" >&2
    exit 2
fi
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done

case "$summary" in
qt) summary_pattern='^Totals: [0-9]+ passed, [0-9]+ failed' ;;
gtest) summary_pattern='^\[==========\] [1-9][0-9]* tests? from [0-9]+ test (suite|case)s? ran\.' ;;
line=*) summary_pattern=${summary#line=} ;;
*) echo "run_test_program.sh: unknown summary kind $summary" >&2; exit 2 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/tumblet-test-XXXXXX") || exit 2
qt_report=""
[ "$report_to_file" -eq 1 ] && qt_report=$work/report.txt
program_group=""
# A child of this shell runs with its traps for a moment after it is made, before it becomes the
# command it runs: the clean-up belongs to this shell alone.
launcher=$BASHPID
cleanup() {
    [ "$BASHPID" = "$launcher" ] || return
    [ -n "$program_group" ] && kill -KILL -- "-$program_group" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Under Wine, the Windows program is the first .exe of the command.
program_name=""
for arg in "$@"; do
    case "$arg" in *.exe) program_name=$(basename "$arg"); break ;; esac
done

# The processes of the program's group, one "PID COMMAND" line each.
group_processes() {
    ps -e -o pid=,pgid=,args= | awk -v group="$1" '$2 == group { $2 = ""; print }'
}

# Backtraces of every thread of every process in the group, by gdb.
native_backtraces() {
    if ! command -v gdb >/dev/null 2>&1; then
        echo "(gdb is not installed: no backtraces)"
        return
    fi
    group_processes "$1" | while read -r pid args; do
        echo "--- process $pid: $args"
        timeout 60 gdb -batch -nx -p "$pid" -ex "info threads" -ex "thread apply all bt" </dev/null 2>&1 |
            grep -v '^\[New LWP\|^\[Thread debugging\|^Using host libthread_db'
    done
}

# Under Wine: the Windows processes and threads of the prefix and their windows, then the
# backtraces of every thread of the test program's own processes, by winedbg. Only those are
# attached to: other tests may be running in the same prefix. Wine shows no message queues or
# pending timers of a process.
wine_backtraces() {
    if ! command -v winedbg >/dev/null 2>&1; then
        echo "(winedbg is not installed: no backtraces)"
        return
    fi
    # winedbg writes to files, never to a pipe: a Wine process that it starts (the desktop, the
    # server) would inherit the pipe and hold it open after winedbg has ended.
    local commands
    echo "--- Windows processes and threads of the prefix, and their windows:"
    WINEPREFIX=$wineprefix WINEDEBUG=-all timeout 60 winedbg --command "$(printf 'info thread\ninfo wnd')" \
        </dev/null >"$work/listing" 2>&1
    cat "$work/listing"
    # "info thread" gives a line per process ("0000010c Z:\...\forms_progress.exe"), then a line
    # per thread, indented ("	00000110    0"): pairs of process and thread of the program.
    awk -v name="$program_name" '
        /^[0-9a-f]+ / { process = (index($0, "\\" name) || index($0, " " name)) ? $1 : ""; next }
        process != "" && /^\t[0-9a-f]+/ { print process, $1 }' "$work/listing" >"$work/threads"
    for process in $(cut -d' ' -f1 "$work/threads" | sort -u); do
        echo "--- backtraces of $program_name, Windows process 0x$process:"
        commands="attach 0x$process"
        for thread in $(awk -v p="$process" '$1 == p { print $2 }' "$work/threads"); do
            commands="$commands"$'\n'"bt 0x$thread"
        done
        WINEPREFIX=$wineprefix WINEDEBUG=-all timeout 120 winedbg --command "$commands"$'\n'detach \
            </dev/null >"$work/backtraces" 2>&1
        cat "$work/backtraces"
    done
}

show_report() {
    [ -s "$work/output" ] && cat "$work/output"
    [ -n "$qt_report" ] && [ -f "$qt_report" ] && cat "$qt_report"
}

# run_once: runs the program in a process group of its own; sets status, and hung to 1 if it had
# to be stopped.
run_once() {
    rm -f "$work/output" "$work/wine-run-"*
    [ -n "$qt_report" ] && rm -f "$qt_report"
    local command=("$@")
    [ -n "$qt_report" ] && command+=(-o "$qt_report,txt")
    # A command started in the background by a shell has SIGINT and SIGQUIT ignored, and the
    # programs it starts would inherit that: they get back what CTest would have given them.
    WINE_RUN_FOLDER=$work setsid env --default-signal=INT,QUIT "${command[@]}" >"$work/output" 2>&1 </dev/null &
    local program=$!
    program_group=$program
    # The shell takes each child's status as the child ends, so kill -0 fails from then on, and
    # wait gives the status it kept. (wait -n with a sleeper beside the program can miss a
    # sleeper that ended before the wait began, and then waits for ever.)
    local deadline=$((SECONDS + hang))
    hung=0
    while kill -0 "$program" 2>/dev/null; do
        [ "$SECONDS" -ge "$deadline" ] && break
        sleep 0.1
    done
    if ! kill -0 "$program" 2>/dev/null; then
        wait "$program"
        status=$?
        program_group=""
        return
    fi
    hung=1
    echo "$* had not ended after $hang s. What it was doing:"
    # Under Wine, winedbg looks into the Windows program; gdb, which would hold the same processes
    # with ptrace, stays out.
    if [ -n "$wineprefix" ]; then
        wine_backtraces
    else
        native_backtraces "$program"
    fi
    kill -KILL -- "-$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program_group=""
    echo "--- its report so far:"
    show_report
    # What cmake/wine-run.sh had gathered of the program's own output.
    cat "$work"/wine-run-* 2>/dev/null
}

for attempt in 1 2; do
    run_once "$@"
    if [ "$hung" -eq 0 ]; then
        show_report
        break
    fi
    if [ "$retry_hang" -eq 0 ] || [ "$attempt" -eq 2 ]; then
        echo "FAILED: the program hung ($attempt time(s)); see the backtraces above"
        exit 1
    fi
    echo "Running it once more."
done

if [ "$status" -ne 0 ]; then
    echo "FAILED: the program ended with status $status"
    exit "$status"
fi
report_text=$(show_report | tr -d '\r')
if ! grep -Eq "$summary_pattern" <<<"$report_text"; then
    echo "FAILED: the program ended with status 0 but its report has no end (no line matching '$summary_pattern')"
    exit 1
fi
exit 0
