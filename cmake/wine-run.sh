#!/bin/sh
# Runs a Windows program of the build under Wine: wine-run.sh [VAR=VALUE...] WINE PROGRAM [ARG...].
# When many programs start at once, Wine now and then fails to start one at all: its start
# program prints "Application could not be started, ..." and "ShellExecuteEx failed: ..." on the
# output stream and nothing else happens. Only that start is tried again, up to three times in
# all. What the program itself does, its failures included, is never repeated: once it has run,
# what it wrote to each stream is passed on, the output first.
# The files lie in WINE_RUN_FOLDER when it is set, where tests/run_test_program.sh shows them if
# the program hangs and has to be stopped before they are passed on.
folder=${WINE_RUN_FOLDER:-${TMPDIR:-/tmp}}
output=$(mktemp "$folder/wine-run-XXXXXX") || exit 125
errors=$(mktemp "$folder/wine-run-XXXXXX") || exit 125
trap 'rm -f "$output" "$errors"' EXIT
attempt=1
while :; do
    env "$@" >"$output" 2>"$errors"
    status=$?
    if [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] && [ "$(wc -l <"$output")" -le 3 ] &&
        [ "$(wc -l <"$errors")" -le 3 ] && grep -q "^Application could not be started" "$output" &&
        grep -q "^ShellExecuteEx failed" "$output"; then
        attempt=$((attempt + 1))
        sleep 1
        continue
    fi
    cat "$output"
    cat "$errors" >&2
    exit "$status"
done
