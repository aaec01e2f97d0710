#!/bin/sh
# The programs as a Debian package hardens them: position-independent, the relocations read-only
# and bound at start-up, the stack protector in, and (where the build is fortified) the checked
# forms of the C library's functions.
#   hardening_test.sh fortify|nofortify PROGRAM...
set -eu
export LC_ALL=C
fortify=$1
shift
if ! command -v readelf >/dev/null 2>&1; then
    echo "SKIPPED: readelf is missing (Debian's binutils package)"
    exit 77
fi
bad=0
for program in "$@"; do
    name=$(basename "$program")
    readelf -h "$program" | grep -q 'Type: *DYN' || { echo "$name is not position-independent"; bad=1; }
    readelf -l -W "$program" | grep -q 'GNU_RELRO' || { echo "$name has no read-only relocations (RELRO)"; bad=1; }
    readelf -d -W "$program" | grep -Eq '\(FLAGS\) .*BIND_NOW|\(FLAGS_1\) .*NOW' ||
        { echo "$name binds its symbols lazily (no BIND_NOW)"; bad=1; }
    symbols=$(readelf --dyn-syms -W "$program")
    echo "$symbols" | grep -q '__stack_chk_fail' || { echo "$name has no stack protector"; bad=1; }
    if [ "$fortify" = fortify ]; then
        checked=$(echo "$symbols" | grep -o '__[a-z0-9_]*_chk\b' | grep -v '__stack_chk' | sort -u | tr '\n' ' ')
        [ -n "$checked" ] || { echo "$name calls none of the checked functions of _FORTIFY_SOURCE"; bad=1; }
        echo "$name: PIE, RELRO, BIND_NOW, stack protector, checked functions: $checked"
    else
        echo "$name: PIE, RELRO, BIND_NOW, stack protector (this build is not fortified)"
    fi
done
exit $bad
