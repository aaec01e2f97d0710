#!/bin/sh
# Whole runs against the system's own tools at several sizes, with less memory than the file, and
# on several file systems, in one session: each group's commands alternate, with "rm -f dst s;
# sync" untimed before every timed command, and the per-round ratios to the first command of the
# group are what counts.
#   bench/series.sh BUILD_DIR [FOLDER [ROUNDS [SIZES [BASE_BUILD_DIR]]]]
# FOLDER holds the files and the file-system images (default /tmp; on the disk you care about),
# ROUNDS defaults to 5, SIZES (GiB, the size series) to "1 4 16". BASE_BUILD_DIR, another build of
# the program (the landed one, say), is timed beside this one. Needs /usr/bin/time (package
# "time") and fincore; the file-system series needs root, losetup, mkfs.xfs and mkfs.btrfs, and
# the memory series a memory cgroup that root can make: each is skipped with a message otherwise.
# Sizes that would leave less than 15 GiB free on FOLDER's disk are skipped too.
set -eu
bench=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
top=$(cd "${2:-/tmp}" && pwd)
rounds=${3:-5}
sizes=${4:-1 4 16}
base=""
[ -n "${5:-}" ] && base=$(cd "$5" && pwd)
dir=$(mktemp -d "$top/tumblet-series-XXXXXX")
mnt=""
loop=""
cgroup=""
cleanup() {
    cd /
    [ -n "$mnt" ] && umount "$mnt" 2>/dev/null
    [ -n "$loop" ] && losetup -d "$loop" 2>/dev/null
    [ -n "$cgroup" ] && rmdir "$cgroup" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
cli=$build/cli/tumblet-cli
once=$build/bench/tumblet_run_once
key='echo 123 456 789 |'
gib=1073741824

. "$bench/timing.sh"
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
free_gib() { df -P -k "$1" | awk 'NR == 2 { printf "%d", $4 / 1048576 }'; }
resident_mib() { fincore -b -n -o RES "$@" 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s / 1048576 }'; }

# Runs in the memory cgroup when one is set up, else as it is.
in_place() {
    if [ -n "$cgroup" ]; then
        sh -c 'echo $$ > "$1/cgroup.procs" && exec sh -c "$2"' sh "$cgroup" "$1"
    else
        sh -c "$1"
    fi
}

# time_of COMMAND: milliseconds of one run after an untimed clean start; the peak resident memory
# of the run's processes (KiB) goes to the file rss, the working set that stays cached to ws_left.
time_of() {
    rm -f dst s
    if [ -n "$cgroup" ]; then
        # Less memory than the file: every command starts with the file out of the cache, and
        # with a working set of another program's freshly read twice.
        dd if=src iflag=nocache count=0 status=none
        in_place "cat ws > /dev/null; cat ws > /dev/null"
    else
        # Hot files: every command starts with the file in the cache, whatever the command
        # before it left there (a run gives back the pages of the file it wrote; the shell
        # overwrite leaves them).
        cat src > /dev/null
    fi
    command=$1
    [ -n "$cgroup" ] && command="echo \$\$ > $cgroup/cgroup.procs; $1"
    sync
    t0=$(now)
    if ! /usr/bin/time -f %M -o rss sh -c "$command" > /dev/null 2> err; then
        echo "failed: $1" >&2
        cat err >&2
        exit 1
    fi
    t1=$(now)
    [ -n "$cgroup" ] && resident_mib ws > ws_left
    echo $(((t1 - t0) / 1000000))
}

# group NAME COMMAND...: the commands in turn, ROUNDS times; ratios to the first. Prints one line
# per command, and sets last_ratio to the median ratio of the second command to the first.
group() {
    name=$1
    shift
    n=0
    for c in "$@"; do n=$((n + 1)); : > "t$n"; : > "r$n"; : > "m$n"; : > "w$n"; done
    i=0
    while [ $i -lt "$rounds" ]; do
        for k in $(round_order "$i" "$n"); do
            eval "c=\"\${$k}\""
            ms=$(time_of "$c")
            echo "$ms" >> "t$k"
            cat rss >> "m$k"
            [ -n "$cgroup" ] && cat ws_left >> "w$k"
            [ $k -eq 1 ] && b=$ms
            awk -v a="$ms" -v b="$b" 'BEGIN { printf "%.3f\n", a / b }' >> "r$k"
        done
        i=$((i + 1))
    done
    echo "== $name"
    k=0
    for c in "$@"; do
        k=$((k + 1))
        line=$(printf '  %-58s %s ms, ratio %s, peak %s KiB' "$(echo "$c" | sed "s|$build|NEW|g; s|${base:-//}|BASE|g")" \
            "$(stats "t$k")" "$(stats "r$k")" "$(median "m$k")")
        [ -n "$cgroup" ] && line="$line, working set left $(median "w$k") MiB"
        echo "$line"
    done
    last_ratio=$(median r2)
}

# The commands of each group: the system's tools, this build, and the base build if there is one.
copy_group() {
    title="copy, $1 GiB$2"
    set -- "cat src > dst; sync dst" "$key $cli --output dst src"
    [ -n "$base" ] && set -- "$@" "$key $base/cli/tumblet-cli --output dst src"
    group "$title" "$@"
}
overwrite_group() {
    title="overwrite, $1 GiB$2"
    set -- "cat src > s; sync s; cat s > src; sync src; rm s" "$key $cli --overwrite src"
    [ -n "$base" ] && set -- "$@" "$key $base/cli/tumblet-cli --overwrite src"
    group "$title" "$@"
}

# phases MODE: one run of the engine with its phases, and the page cache it leaves behind.
phases() {
    rm -f dst s
    if [ -n "$cgroup" ]; then
        dd if=src iflag=nocache count=0 status=none
    else
        cat src > /dev/null
    fi
    sync
    before=$(resident_mib src)
    if [ "$1" = copy ]; then
        in_place "$once copy src dst" 2> ph
    else
        in_place "$once overwrite src" 2> ph
    fi
    echo "  phases of one $1 run:"
    sed 's/^/    /' ph
    if [ "$1" = copy ]; then
        echo "    page cache: source $before MiB before, $(resident_mib src) MiB after; new file $(resident_mib dst) MiB"
    else
        echo "    page cache: file $before MiB before, $(resident_mib src) MiB after"
    fi
}

# series LABEL SIZE [RESERVE]: both groups and their phases at SIZE GiB in the current folder,
# where RESERVE GiB (default 15) must stay free.
series() {
    need=$((2 * $2 + ${3:-15}))
    if [ "$(free_gib .)" -lt "$need" ]; then
        echo "== $2 GiB$1 skipped: $(free_gib .) GiB free, $need needed"
        return 0
    fi
    head -c $(($2 * gib)) /dev/urandom > src
    sync
    cat src > /dev/null
    copy_group "$2" "$1"
    echo "$2 $last_ratio" >> "$dir/copy$1"
    phases copy
    overwrite_group "$2" "$1"
    echo "$2 $last_ratio" >> "$dir/overwrite$1"
    phases overwrite
    rm -f src dst s
}

# growth LABEL: each size's ratio against the smallest size's ratio, the target's measure.
growth() {
    for mode in copy overwrite; do
        [ -f "$dir/$mode$1" ] || continue
        awk -v mode="$mode" 'NR == 1 { first = $2; size = $1 }
            { printf "  %-9s %3s GiB: ratio %.3f, %.2f x its ratio at %s GiB\n", mode, $1, $2, $2 / first, size }' \
            "$dir/$mode$1"
    done
}

echo "tumblet series: $rounds rounds, $(nproc) processors, $(free -g | awk '/Mem:/ { print $2 }') GiB of memory, folder $top"
cd "$dir"

# The size series on FOLDER's own file system.
for size in $sizes; do
    series "" "$size"
done
echo "== size series: ratios to the tools"
growth ""

# Less memory than the file: commands in a memory cgroup of 1 GiB, the files 4 and 8 GiB.
if [ -d /sys/fs/cgroup/memory ] && [ "$(id -u)" -eq 0 ]; then
    parent=/sys/fs/cgroup/memory$(awk -F: '$2 == "memory" { print $3 }' /proc/self/cgroup)
    cgroup=$parent/tumblet-series-$$
    if mkdir "$cgroup" 2>/dev/null && echo $gib > "$cgroup/memory.limit_in_bytes"; then
        head -c $((256 << 20)) /dev/urandom > ws
        for size in 4 8; do
            series ", 1 GiB of memory" "$size"
        done
        echo "== memory series (1 GiB cgroup): ratios to the tools"
        growth ", 1 GiB of memory"
        rmdir "$cgroup" 2>/dev/null || true
    else
        echo "== memory series skipped: cannot make a memory cgroup under $parent"
    fi
    cgroup=""
elif [ -f /sys/fs/cgroup/cgroup.controllers ] && [ "$(id -u)" -eq 0 ]; then
    echo "== memory series skipped: cgroup v2 is not supported by this script yet"
else
    echo "== memory series skipped: needs root and a memory cgroup"
fi

# The file-system series: 1 GiB on a loop image of each file system.
for fs in ext4 xfs btrfs; do
    case $fs in
    ext4) mkfs="mkfs.ext4 -q -F" ;;
    xfs) mkfs="mkfs.xfs -q -f -m reflink=1" ;;
    btrfs) mkfs="mkfs.btrfs -q -f" ;;
    esac
    if [ "$(id -u)" -ne 0 ] || ! command -v "${mkfs%% *}" > /dev/null || ! command -v losetup > /dev/null; then
        echo "== $fs skipped: needs root, losetup and ${mkfs%% *}"
        continue
    fi
    if [ "$(free_gib "$dir")" -lt 21 ]; then
        echo "== $fs skipped: its 6 GiB image would leave less than 15 GiB free"
        continue
    fi
    truncate -s 6G "$dir/$fs.img"
    if ! loop=$(losetup -f --show "$dir/$fs.img" 2>/dev/null); then
        echo "== $fs skipped: no loop device"
        loop=""
        rm -f "$dir/$fs.img"
        continue
    fi
    $mkfs "$loop" > /dev/null
    mnt=$dir/mnt-$fs
    mkdir -p "$mnt"
    mount "$loop" "$mnt"
    cd "$mnt"
    series ", $fs image" 1 0
    cd "$dir"
    umount "$mnt"
    mnt=""
    losetup -d "$loop"
    loop=""
    rm -f "$dir/$fs.img"
done
