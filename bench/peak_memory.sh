#!/bin/sh
# Peak resident memory of tumblet-cli on a 1 MiB and a 1 GiB file, both modes.
# Usage: bench/peak_memory.sh path/to/tumblet-cli [folder for the files, default: /tmp]
set -eu
cli=$1
dir=$(mktemp -d "${2:-/tmp}/tumblet-peak-XXXXXX")
trap 'rm -rf "$dir"' EXIT

head -c 1048576 /dev/urandom > "$dir/small"
head -c 1073741824 /dev/urandom > "$dir/large"

peak() { # prints the peak RSS in KiB of the command's tumblet-cli
    echo "100 200 300" | /usr/bin/time -f "%M" -o "$dir/rss" "$@" > /dev/null
    cat "$dir/rss"
}

for f in small large; do
    copy=$(peak "$cli" --force --output "$dir/$f.out" "$dir/$f")
    over=$(peak "$cli" --overwrite "$dir/$f")
    echo "$f: copy run ${copy} KiB, overwrite run ${over} KiB"
done
