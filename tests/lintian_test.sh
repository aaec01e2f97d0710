#!/bin/sh
# Builds the Debian packages into BUILD/lintian-test and runs lintian on them at its pedantic level:
# any tag above info (an error or a warning) fails. Without a maintainer address the Maintainer
# field and the changelog's trailer cannot be well-formed, so these two tags alone are then let pass
# (and the test says so); everything else is checked all the same.
#   lintian_test.sh BUILD ADDRESS
set -eu
build=$1 address=$2
if ! command -v lintian >/dev/null 2>&1; then
    echo "SKIPPED: lintian is missing (Debian's lintian package)"
    exit 77
fi
out=$build/lintian-test
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
suppress=""
if [ -z "$address" ]; then
    suppress="--suppress-tags malformed-contact,syntax-error-in-debian-changelog"
    echo "TUMBLET_MAINTAINER_ADDRESS is not set: malformed-contact and syntax-error-in-debian-changelog not counted"
fi
# Exit status 1 means tags were found, which the lines below look at; 2 and above, that lintian failed.
status=0
# shellcheck disable=SC2086
report=$(lintian --pedantic -I --tag-display-limit 0 $suppress "$out"/*.deb 2>&1) || status=$?
echo "$report"
[ "$status" -le 1 ] || { echo "lintian failed (exit status $status)"; exit 1; }
if echo "$report" | grep -q '^[EWX]:'; then
    echo "lintian reports tags above info"
    exit 1
fi
[ "$(ls "$out"/*.deb | wc -l)" -eq 2 ] || { echo "expected two packages in $out"; exit 1; }
echo "lintian finds nothing above info in $(ls "$out"/*.deb | tr '\n' ' ')"
