#!/bin/sh
# Whole runs against the system's own tools doing the same durable work, in one session,
# alternating, with "rm -f DST; sync" untimed before every timed command.
#   bench/compare_runs.sh BUILD_DIR [FOLDER [ROUNDS [MIB]]]
# FOLDER holds the files (default /tmp; it should be on the disk you care about), ROUNDS defaults
# to 15, MIB (the file size) to 1024. Prints each command's median and interquartile range, and
# the median and interquartile range of the per-round ratios to the first command of its group.
set -eu
bench=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
dir=$(mktemp -d "${2:-/tmp}/tumblet-compare-XXXXXX")
rounds=${3:-15}
mib=${4:-1024}
trap 'rm -rf "$dir"' EXIT
cli=$build/cli/tumblet-cli
once=$build/bench/tumblet_run_once
cd "$dir"
head -c $((mib * 1048576)) /dev/urandom > src
cp src file
sync

. "$bench/timing.sh"
# time_of COMMAND: milliseconds of one run after an untimed clean start
time_of() {
    rm -f dst
    sync
    t0=$(now)
    if ! sh -c "$1" > /dev/null 2> err; then
        echo "failed: $1" >&2
        cat err >&2
        exit 1
    fi
    t1=$(now)
    echo $(((t1 - t0) / 1000000))
}
# group NAME COMMAND...: the commands in turn, ROUNDS times; ratios to the first
group() {
    name=$1
    shift
    n=0
    for c in "$@"; do n=$((n + 1)); : > "t$n"; : > "r$n"; done
    i=0
    while [ $i -lt "$rounds" ]; do
        for k in $(round_order "$i" "$n"); do
            eval "c=\"\${$k}\""
            ms=$(time_of "$c")
            echo "$ms" >> "t$k"
            [ $k -eq 1 ] && base=$ms
            awk -v a="$ms" -v b="$base" 'BEGIN { printf "%.3f\n", a / b }' >> "r$k"
        done
        i=$((i + 1))
    done
    echo "== $name ($rounds rounds, $mib MiB)"
    k=0
    for c in "$@"; do
        k=$((k + 1))
        printf '  %-62s %s ms, ratio %s\n' "$c" "$(stats "t$k")" "$(stats "r$k")"
    done
}

key='echo 123 456 789 |'
group "copy" \
    "cat src > dst; sync dst" \
    "$key $cli --output dst src" \
    "cat src > dst" \
    "$once copy src dst" \
    "${once}_without_xor copy src dst" \
    "${once}_without_progress copy src dst"

printf '  per-round ratio of tumblet-cli --output to plain cat: %s\n' \
    "$(paste t2 t3 | awk '{ printf "%.3f\n", $1 / $2 }' > rc; stats rc)"

printf '  per-round ratio of the run with its progress reports to the run without them: %s\n' \
    "$(paste t4 t6 | awk '{ printf "%.3f\n", $1 / $2 }' > rp; stats rp)"

group "overwrite" \
    "cat file > s; sync s; cat s > file; sync file; rm s" \
    "$key $cli --overwrite file"

echo "== overwrite phases (one run)"
sync
"$once" overwrite file 2>&1 | sed 's/^/  /'
