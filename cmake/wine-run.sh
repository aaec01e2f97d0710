#!/bin/sh
# Runs a Windows program of the build under Wine: wine-run.sh [VAR=VALUE...] WINE PROGRAM [ARG...].
# When many programs start at once, Wine now and then fails to start one at all ("Application
# could not be started"); only that start is tried again, up to three times in all. What the
# program itself does, its failures included, is never repeated: its output is passed on as it
# comes, and only Wine's own complaint is looked for, in what went to the error stream.
errors=$(mktemp "${TMPDIR:-/tmp}/wine-run-XXXXXX") || exit 125
trap 'rm -f "$errors"' EXIT
attempt=1
while :; do
    env "$@" 2>"$errors"
    status=$?
    if [ "$status" -ne 0 ] && [ "$attempt" -lt 3 ] && [ "$(wc -l <"$errors")" -le 3 ] &&
        grep -q "^Application could not be started" "$errors"; then
        attempt=$((attempt + 1))
        sleep 1
        continue
    fi
    cat "$errors" >&2
    exit "$status"
done
