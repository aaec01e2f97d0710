#!/bin/sh
# Renders each manual page as man does and fails on any warning from groff.
#   manual_test.sh PAGE.1.gz...
set -eu
if ! command -v groff >/dev/null 2>&1; then
    echo "SKIPPED: groff is missing (Debian's groff-base package)"
    exit 77
fi
for page in "$@"; do
    warnings=$(gzip -dc "$page" | groff -ww -man -Tutf8 -z 2>&1)
    if [ -n "$warnings" ]; then
        echo "$page:"
        echo "$warnings"
        exit 1
    fi
    if command -v man >/dev/null 2>&1; then
        warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || { echo "$page:"; echo "$warnings"; exit 1; }
    fi
    echo "$page renders without warnings"
done
