#!/bin/sh
# Builds the Debian package into BUILD/package-test and checks its file list against EXPECTED,
# its version and that its dependencies were worked out from the programs.
#   package_test.sh BUILD EXPECTED VERSION
set -eu
build=$1 expected=$2 version=$3
for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is missing (Debian's dpkg-dev package); the package cannot be built or read here"
        exit 77
    fi
done
out=$build/package-test
rm -rf "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log"; exit 1; }
deb=$(ls "$out"/tumblet_*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' | sort >"$out/files.txt"
sort "$expected" | diff -u - "$out/files.txt"
test "$(dpkg-deb -f "$deb" Version)" = "$version" || { echo "version: $(dpkg-deb -f "$deb" Version)"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "Depends lacks Qt: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
# Every file is root's, directories 0755, programs 0755, the rest 0644.
dpkg-deb -c "$deb" | awk '
    $2 != "root/root" { print "owner: " $0; bad = 1 }
    /^d/ && $1 != "drwxr-xr-x" { print "mode: " $0; bad = 1 }
    /^-/ && $6 ~ /\/bin\// && $1 != "-rwxr-xr-x" { print "mode: " $0; bad = 1 }
    /^-/ && $6 !~ /\/bin\// && $1 != "-rw-r--r--" { print "mode: " $0; bad = 1 }
    END { exit bad }'
echo "package $deb holds the expected $(wc -l <"$out/files.txt") entries"
