#!/bin/sh
# Writes THIRD-PARTY-NOTICES.txt of the Windows packages to standard output: the licences of the
# parts that the packages carry besides Tumblet itself, and where the source of each is found.
#   sh packaging/windows/notices.sh QT_PREFIX SOURCE_DIR
set -eu
exec python3 "$(dirname "$0")/notices.py" "$@"
