#!/bin/bash
# The test launcher (run_test_program.sh) with a stand-in program: passes only with status 0 and
# the report's last line, takes the backtraces of a program that hangs and stops it, and runs
# again only a program that hung, when asked to.
#   run_test_program_test.sh LAUNCHER [--wineprefix DIR] -- COMMAND...
# COMMAND runs run_test_program_fixture (under Wine: the emulator's words, then the .exe).
set -u
launcher=$1
shift
launcher_options=()
while [ "$1" != -- ]; do
    launcher_options+=("$1")
    shift
done
shift
command=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/launcher-test-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $1"
    echo "--- what the launcher printed:"
    cat "$work/out"
    failures=$((failures + 1))
}

# launch SUMMARY [LAUNCHER OPTION...] -- ARG...: runs the fixture through the launcher; sets status.
launch() {
    local summary=$1
    shift
    local options=()
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    bash "$launcher" --summary "$summary" "${launcher_options[@]}" "${options[@]}" -- "${command[@]}" "$@" \
        >"$work/out" 2>&1
    status=$?
}

expect_status() { # CASE EXPECTED
    if [ "$1" = pass ]; then
        [ "$status" -eq 0 ] || fail "$2: status $status, expected 0"
    else
        [ "$status" -ne 0 ] || fail "$2: status 0, expected a failure"
    fi
}

expect_text() { # TEXT CASE
    grep -qF -- "$1" "$work/out" || fail "$2: no '$1' in the output"
}

# The end of the report decides, with the status.
launch qt -- complete
expect_status pass "a complete Qt Test report"
expect_text "Totals: 1 passed" "a complete Qt Test report"
launch qt -- no-summary
expect_status fail "status 0 without the totals"
expect_text "its report has no end" "status 0 without the totals"
launch qt -- fail
expect_status fail "the totals with status 1"
expect_text "ended with status 1" "the totals with status 1"
launch gtest -- gtest-none-ran
expect_status fail "GoogleTest with no test run"
launch gtest -- gtest-one-ran
expect_status pass "GoogleTest with one test run"
launch "line=^[a-z-]+: passed$" -- no-summary
expect_status fail "a line of the caller's own, missing"

# A program that ends at once, many times and many at a time, always passes with its report: the
# launcher's own clean-up never runs in a child that it stops early.
failed_runs=$(seq 200 | xargs -P 8 -I{} bash -c 'bash "$0" --summary gtest "$@" >/dev/null 2>&1 || echo {}' \
    "$launcher" "${launcher_options[@]}" -- "${command[@]}" gtest-one-ran | wc -l)
echo "$failed_runs of 200 quick runs failed" >"$work/out"
[ "$failed_runs" -eq 0 ] || fail "quick runs"

# GoogleTest's listing of the tests is passed straight on, status and all.
launch gtest -- --gtest_list_tests
[ "$status" -eq 2 ] || fail "the listing: status $status, expected the program's own 2"
grep -q "^FAILED" "$work/out" && fail "the listing was judged"

# A hang: the backtraces name the function that waits, the report so far is shown, and nothing of
# the program is left running.
# Natively the backtraces come from gdb, which needs to be allowed to attach (ptrace); where it is
# not, the hang is still caught and stopped, and only the backtraces' content goes unchecked.
backtraces_checked=1
if [ "${#launcher_options[@]}" -eq 0 ]; then
    sleep 60 &
    sleeper=$!
    if ! command -v gdb >/dev/null 2>&1 || ! gdb -batch -nx -p "$sleeper" -ex "info threads" </dev/null 2>&1 |
        grep -q "Thread"; then
        echo "gdb cannot attach to a process here: the backtraces' content is not checked"
        backtraces_checked=0
    fi
    kill "$sleeper"
fi

# The marks file, named after this test's own folder, tells this run's programs from those of any
# other run of the suite on the machine.
launch qt --hang 3 -- hang "$work/hang-once"
expect_status fail "a hang"
expect_text "had not ended after 3 s" "a hang"
[ "$backtraces_checked" -eq 1 ] && expect_text "WaitForAWakeUpThatNeverComes" "a hang's backtraces"
expect_text "its report so far:" "a hang"
expect_text "PASS   : before the end" "a hang's report so far"
sleep 1
if pgrep -f "run_test_program_fixture.* hang $work/hang-once" >/dev/null; then
    fail "the hung program was left running"
    pkill -KILL -f "run_test_program_fixture.* hang $work/hang-once"
fi

# Asked to, a program that hung runs once more, and the first attempt stays in the log.
launch qt --hang 3 --retry-hang -- hang "$work/hang-runs"
expect_status fail "a hang twice"
expect_text "Running it once more." "a hang twice"
[ "$(grep -c "had not ended after 3 s" "$work/out")" -eq 2 ] || fail "a hang twice: not two reports of the hang"
[ "$backtraces_checked" -eq 0 ] || [ "$(grep -c "WaitForAWakeUpThatNeverComes" "$work/out")" -ge 2 ] ||
    fail "a hang twice: not two sets of backtraces"
[ "$(cat "$work/hang-runs" 2>/dev/null | wc -l)" -eq 2 ] || fail "a hang twice: not run twice"
# A program that failed is never run again.
launch qt --hang 30 --retry-hang -- fail "$work/fail-runs"
expect_status fail "a failure with retries allowed"
[ "$(cat "$work/fail-runs" 2>/dev/null | wc -l)" -eq 1 ] || fail "a failure with retries allowed: run more than once"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "All launcher checks passed"
