#!/bin/sh
# Builds the Debian packages into BUILD/package-test and checks each: its file list against its
# expected list, its version, that its dependencies were worked out from its programs (the window
# program's include Qt; the command line's are the C and C++ libraries and nothing else, so that
# a machine without a desktop installs it alone; a sanitizer build adds the sanitizers' libraries),
# owners and modes, and that its programs carry neither a symbol table nor the compiler's .comment
# section.
#   package_test.sh BUILD VERSION TUMBLET_FILES TUMBLET_CLI_FILES plain|sanitized
set -eu
export LC_ALL=C
build=$1 version=$2 tumblet_files=$3 cli_files=$4 build_kind=$5
for tool in dpkg-deb dpkg-shlibdeps readelf; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is missing (Debian's dpkg-dev and binutils packages); the packages cannot be built or read here"
        exit 77
    fi
done
out=$build/package-test
rm -rf "$out"
mkdir -p "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
arch=$(dpkg --print-architecture)
built=$(cd "$out" && ls ./*.deb | sort | tr '\n' ' ')
[ "$built" = "./tumblet-cli_${version}_$arch.deb ./tumblet_${version}_$arch.deb " ] || { echo "packages built: $built"; exit 1; }

# check NAME EXPECTED: the checks that every package passes; prints its Depends field.
check() {
    deb=$(ls "$out/$1"_*.deb)
    dpkg-deb -c "$deb" | awk '{ print $6 }' | sort >"$out/$1.files"
    sort "$2" | diff -u - "$out/$1.files" >&2
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "$1 version: $(dpkg-deb -f "$deb" Version)" >&2; exit 1; }
    [ "$(dpkg-deb -f "$deb" Package)" = "$1" ] || { echo "$1 is named $(dpkg-deb -f "$deb" Package)" >&2; exit 1; }
    # Every file is root's, directories 0755, programs 0755, the rest 0644.
    dpkg-deb -c "$deb" | awk '
        $2 != "root/root" { print "owner: " $0; bad = 1 }
        /^d/ && $1 != "drwxr-xr-x" { print "mode: " $0; bad = 1 }
        /^-/ && $6 ~ /\/bin\// && $1 != "-rwxr-xr-x" { print "mode: " $0; bad = 1 }
        /^-/ && $6 !~ /\/bin\// && $1 != "-rw-r--r--" { print "mode: " $0; bad = 1 }
        END { exit bad }' >&2
    dpkg-deb -x "$deb" "$out/$1-root"
    for program in "$out/$1-root"/usr/bin/*; do
        sections=$(readelf -S -W "$program" | awk '$2 ~ /^\./ { print $2 } $3 ~ /^\./ { print $3 }')
        for unneeded in .comment .symtab; do
            if echo "$sections" | grep -qx -- "$unneeded"; then
                echo "$1: ${program#"$out/$1-root"} keeps its $unneeded section" >&2
                exit 1
            fi
        done
    done
    echo "$1 holds the expected $(wc -l <"$out/$1.files") entries" >&2
    dpkg-deb -f "$deb" Depends
}

depends=$(check tumblet "$tumblet_files")
echo "$depends" | grep -q 'libqt6widgets6' || { echo "tumblet's Depends lacks Qt: $depends"; exit 1; }
if echo "$depends" | grep -q 'tumblet-cli'; then
    echo "tumblet depends on tumblet-cli, which it never runs: $depends"
    exit 1
fi
depends=$(check tumblet-cli "$cli_files")
names=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//')
echo "$names" | grep -qx libc6 || { echo "tumblet-cli's Depends lacks libc6: $depends"; exit 1; }
allowed='libc6|libgcc-s1|libstdc\+\+6'
[ "$build_kind" = sanitized ] && allowed="$allowed|libasan[0-9]+|libubsan[0-9]+"
others=$(echo "$names" | grep -Evx "$allowed" || true)
[ -z "$others" ] || { echo "tumblet-cli depends on more than the C and C++ libraries: $others"; exit 1; }
echo "tumblet-cli depends on: $depends"
