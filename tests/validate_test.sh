#!/bin/sh
# Runs a validator on the installed desktop integration files.
#   validate_test.sh TOOL ARGUMENT... FILE
set -eu
if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIPPED: $1 is missing; ./dev installs it (Debian's desktop-file-utils and appstream packages)"
    exit 77
fi
exec "$@"
