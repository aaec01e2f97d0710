#!/bin/sh
# Whole runs against the system's own tools at several sizes, with less memory than the file, and
# on several file systems, in one session: each group's commands alternate, with "rm -f dst s;
# sync" untimed before every timed command, and the per-round ratios to the first command of the
# group are what counts.
#   bench/series.sh BUILD_DIR [FOLDER [ROUNDS [SIZES [BASE_BUILD_DIR]]]]
# FOLDER holds the files and the file-system images (default /tmp; on the disk you care about),
# ROUNDS defaults to 5, SIZES (the size series) to "1 4 16": GiB, or MiB with an M after the
# number ("64M"). BASE_BUILD_DIR, another build of the program (the landed one, say), is timed
# beside this one; or BASE=COMMIT builds that commit's tumblet-cli in a worktree of its own for
# the session, and times it the same way.
# Environment (all optional):
#   PARTS="sizes memory filesystems"   the parts that run, in that order
#   FILESYSTEMS="ext4 xfs btrfs tmpfs overlay exfat ntfs fat"
#   FS_SIZE_MIB=1024 FUSE_SIZE_MIB=256  the file's size on the file systems, on the FUSE ones
#   MEMORY_SIZES="4 8" MEMORY_LIMIT_MIB=1024   the memory series' sizes and its cgroup's limit
#   OUT=FOLDER                          where results.tsv and the plots go (kept; default a new
#                                       tumblet-results-* folder in FOLDER)
# Needs /usr/bin/time (package "time") and fincore; the file-system series needs root and, for
# each file system, its tools: each file system, and the memory series without a memory cgroup
# that root can make, is skipped with a message otherwise. Sizes that would leave less than
# 15 GiB free on FOLDER's disk are skipped too.
set -eu
bench=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
top=$(cd "${2:-/tmp}" && pwd)
rounds=${3:-5}
sizes=${4:-1 4 16}
base=""
[ -n "${5:-}" ] && base=$(cd "$5" && pwd)
base_commit=${BASE:-}
if [ -n "$base" ] && [ -n "$base_commit" ]; then
    echo "series.sh: give BASE or BASE_BUILD_DIR, not both" >&2
    exit 2
fi
parts=${PARTS:-sizes memory filesystems}
filesystems=${FILESYSTEMS:-ext4 xfs btrfs tmpfs overlay exfat ntfs fat}
fs_size=${FS_SIZE_MIB:-1024}
fuse_size=${FUSE_SIZE_MIB:-256}
memory_sizes=${MEMORY_SIZES:-4 8}
memory_limit=${MEMORY_LIMIT_MIB:-1024}
if [ -n "${OUT:-}" ]; then
    mkdir -p "$OUT"
    out=$(cd "$OUT" && pwd)
else
    out=$(mktemp -d "$top/tumblet-results-$(date +%Y%m%d-%H%M%S)-XXXX")
fi
dir=$(mktemp -d "$top/tumblet-series-XXXXXX")
# The series' own notes (times, ratios, a run's output) stay off the file system under test.
notes=$dir/notes
mkdir "$notes"
mnt=""
ovl=""
loop=""
daemon=""
cgroup=""
worktree=""
repo=$(git -C "$bench" rev-parse --show-toplevel 2>/dev/null || true)

# The driver's daemon of a FUSE mount: the process that has the mount folder among its arguments.
daemon_of() {
    for p in /proc/[0-9]*; do
        if tr '\0' '\n' 2> /dev/null < "$p/cmdline" | grep -qxF "$1"; then
            echo "${p#/proc/}"
            return 0
        fi
    done
}
# Whether the process has ended (a zombie that nobody reaps has ended too).
ended() {
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) || return 0
    [ -z "$state" ] || [ "$state" = Z ]
}
# Unmounts what the file system in hand has mounted, waits for its FUSE daemon to write what it
# still holds to the image and end, and detaches its loop device: nothing of it stays behind.
fs_down() {
    cd "$dir"
    if [ -n "$ovl" ]; then
        umount "$ovl" 2>/dev/null || umount -l "$ovl" 2>/dev/null || true
        ovl=""
    fi
    if [ -n "$mnt" ]; then
        if mountpoint -q "$mnt"; then
            umount "$mnt" 2>/dev/null || fusermount -u -z "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null || true
        fi
        if [ -n "$daemon" ]; then
            waited=0
            while ! ended "$daemon" && [ $waited -lt 1200 ]; do
                sleep 0.1
                waited=$((waited + 1))
            done
            ended "$daemon" || echo "  the daemon $daemon of $mnt has not ended" >&2
        fi
        rmdir "$mnt" 2>/dev/null || true
        mnt=""
    fi
    daemon=""
    if [ -n "$loop" ]; then
        losetup -d "$loop" 2>/dev/null || true
        loop=""
    fi
    rm -f "$dir"/*.img
}
cleanup() {
    fs_down
    [ -n "$cgroup" ] && rmdir "$cgroup" 2>/dev/null
    if [ -n "$worktree" ]; then
        git -C "$repo" worktree remove --force "$worktree" 2>/dev/null || true
        git -C "$repo" worktree prune 2>/dev/null || true
    fi
    cd /
    rm -rf --one-file-system "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP PIPE
cli=$build/cli/tumblet-cli
once=$build/bench/tumblet_run_once
key='echo 123 456 789 |'

. "$bench/timing.sh"
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
free_mib() { df -P -k "$1" | awk 'NR == 2 { printf "%d", $4 / 1024 }'; }
available_mib() { awk '/^MemAvailable:/ { printf "%d", $2 / 1024 }' /proc/meminfo; }
resident_mib() { fincore -b -n -o RES "$@" 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s / 1048576 }'; }
fs_type() { findmnt -n -o FSTYPE -T "$1" 2>/dev/null || stat -f -c %T "$1"; }
# A size as SIZES has it ("16" GiB, "64M" MiB) in MiB.
mib_of() {
    case $1 in
    *M) n=${1%M} ;;
    *G) n=$((${1%G} * 1024)) ;;
    *) n=$(($1 * 1024)) ;;
    esac
    case $n in '' | *[!0-9]*) echo "series.sh: not a size: $1" >&2; exit 2 ;; esac
    echo "$n"
}
# A size in MiB as it is written in the output: in GiB where it is whole ones.
size_name() { if [ $(($1 % 1024)) -eq 0 ]; then echo "$(($1 / 1024)) GiB"; else echo "$1 MiB"; fi; }
wanted() { case " $1 " in *" $2 "*) return 0 ;; esac; return 1; }

# Runs in the memory cgroup when one is set up, else as it is.
in_place() {
    if [ -n "$cgroup" ]; then
        sh -c 'echo $$ > "$1/cgroup.procs" && exec sh -c "$2"' sh "$cgroup" "$1"
    else
        sh -c "$1"
    fi
}

# time_of COMMAND: milliseconds of one run after an untimed clean start; the peak resident memory
# of the run's processes (KiB) and their processor time, user and system (ms), go to the file
# usage, the working set that stays cached to ws_left.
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
    if ! /usr/bin/time -f '%M %U %S' -o "$notes/rusage" sh -c "$command" > /dev/null 2> "$notes/err"; then
        echo "failed: $1" >&2
        cat "$notes/err" >&2
        exit 1
    fi
    t1=$(now)
    tail -n 1 "$notes/rusage" | awk '{ printf "%d %d\n", $1, ($2 + $3) * 1000 + 0.5 }' > "$notes/usage"
    [ -n "$cgroup" ] && resident_mib ws > "$notes/ws_left"
    echo $(((t1 - t0) / 1000000))
}

# ratio A B >> FILE: A / B to three places, nothing where B is 0 (processor times of a few
# milliseconds, which /usr/bin/time counts in tens, can be).
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f\n", a / b }'; }
seconds() { awk -v v="$1" 'BEGIN { if (v == "-") print "-"; else printf "%.3f\n", v / 1000 }'; }

# group MODE TITLE COMMAND...: the commands in turn, ROUNDS times; ratios to the first, of the
# wall time and of the processor time. Prints each command's figures, writes a row of
# results.tsv for each, and sets last_ratio to the median ratio of the second command to the first.
group() {
    mode=$1
    name=$2
    shift 2
    n=0
    for c in "$@"; do n=$((n + 1)); : > "$notes/t$n"; : > "$notes/r$n"; : > "$notes/c$n"; : > "$notes/q$n"; : > "$notes/m$n"; : > "$notes/w$n"; done
    i=0
    while [ $i -lt "$rounds" ]; do
        for k in $(round_order "$i" "$n"); do
            eval "c=\"\${$k}\""
            ms=$(time_of "$c")
            read -r kib cpu < "$notes/usage"
            echo "$ms" >> "$notes/t$k"
            echo "$cpu" >> "$notes/c$k"
            echo "$kib" >> "$notes/m$k"
            [ -n "$cgroup" ] && cat "$notes/ws_left" >> "$notes/w$k"
            if [ $k -eq 1 ]; then
                b=$ms
                bc=$cpu
            fi
            ratio "$ms" "$b" >> "$notes/r$k"
            ratio "$cpu" "$bc" >> "$notes/q$k"
        done
        i=$((i + 1))
    done
    echo "== $name"
    k=0
    for c in "$@"; do
        k=$((k + 1))
        case $k in 1) who=tools ;; 2) who=tumblet ;; *) who=base ;; esac
        echo "  $who: $(echo "$c" | sed "s|$build|NEW|g; s|${base:-//}|BASE|g")"
        echo "    wall $(stats "$notes/t$k") ms, ratio $(stats "$notes/r$k")"
        line="    cpu  $(stats "$notes/c$k") ms, ratio $( [ -s "$notes/q$k" ] && stats "$notes/q$k" || echo -), peak $(median "$notes/m$k") KiB"
        ws=-
        if [ -n "$cgroup" ]; then
            ws=$(median "$notes/w$k")
            line="$line, working set left $ws MiB"
        fi
        echo "$line"
        read -r wm wq1 wq3 <<EOF
$(quartiles "$notes/t$k")
EOF
        read -r cm cq1 cq3 <<EOF
$(quartiles "$notes/c$k")
EOF
        wr=$(quartiles "$notes/r$k" | awk '{ print ($1 == "-") ? "-" : sprintf("%.3f", $1) }')
        cr=$(quartiles "$notes/q$k" | awk '{ print ($1 == "-") ? "-" : sprintf("%.3f", $1) }')
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$part" "$fsname" "$size_mib" \
            "$mode" "$who" "$rounds" "$(seconds "$wm")" "$(seconds "$wq1")" "$(seconds "$wq3")" "$wr" \
            "$(seconds "$cm")" "$(seconds "$cq1")" "$(seconds "$cq3")" "$cr" "$(median "$notes/m$k")" "$ws" >> "$out/results.tsv"
    done
    # With a base: this build against it round by round, the measure of what changed.
    if [ "$n" -eq 3 ]; then
        paste "$notes/t2" "$notes/t3" | awk '$2 > 0 { printf "%.3f\n", $1 / $2 }' > "$notes/b_wall"
        paste "$notes/c2" "$notes/c3" | awk '$2 > 0 { printf "%.3f\n", $1 / $2 }' > "$notes/b_cpu"
        bw=$( [ -s "$notes/b_wall" ] && stats "$notes/b_wall" || echo -)
        bcpu=$( [ -s "$notes/b_cpu" ] && stats "$notes/b_cpu" || echo -)
        echo "  tumblet to base, round by round: wall ratio $bw, cpu ratio $bcpu"
        [ -s "$out/to_base.tsv" ] || printf 'series\tfilesystem\tsize_mib\tmode\trounds\twall_ratio\tcpu_ratio\n' > "$out/to_base.tsv"
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$part" "$fsname" "$size_mib" "$mode" "$rounds" \
            "$( [ -s "$notes/b_wall" ] && median "$notes/b_wall" || echo -)" \
            "$( [ -s "$notes/b_cpu" ] && median "$notes/b_cpu" || echo -)" >> "$out/to_base.tsv"
    fi
    last_ratio=$(median "$notes/r2")
}

# The commands of each group: the system's tools, this build, and the base build if there is one.
copy_group() {
    title="copy, $(size_name "$1")$2"
    set -- "cat src > dst; sync dst" "$key $cli --output dst src"
    [ -n "$base" ] && set -- "$@" "$key $base/cli/tumblet-cli --output dst src"
    group copy "$title" "$@"
}
# The shell overwrite, the overwrite's yardstick: cat writes the file back through a truncation,
# except where the file system has no_truncation set (see fusefat below).
no_truncation=""
overwrite_group() {
    title="overwrite, $(size_name "$1")$2"
    if [ -n "$no_truncation" ]; then
        tools="cat src > s; sync s; dd if=s of=src bs=1M conv=notrunc status=none; sync src; rm s"
    else
        tools="cat src > s; sync s; cat s > src; sync src; rm s"
    fi
    set -- "$tools" "$key $cli --overwrite src"
    [ -n "$base" ] && set -- "$@" "$key $base/cli/tumblet-cli --overwrite src"
    group overwrite "$title" "$@"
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
        in_place "$once copy src dst" 2> "$notes/ph"
    else
        in_place "$once overwrite src" 2> "$notes/ph"
    fi
    echo "  phases of one $1 run:"
    sed 's/^/    /' "$notes/ph"
    if [ "$1" = copy ]; then
        echo "    page cache: source $before MiB before, $(resident_mib src) MiB after; new file $(resident_mib dst) MiB"
    else
        echo "    page cache: file $before MiB before, $(resident_mib src) MiB after"
    fi
}

# series LABEL SIZE [RESERVE]: both groups and their phases at SIZE MiB in the current folder,
# where RESERVE MiB (default 15 GiB) must stay free. The rows of results.tsv take the series'
# name from part and the file system's from fsname.
series() {
    size_mib=$2
    need=$((2 * $2 + ${3:-15360}))
    if [ "$(free_mib .)" -lt "$need" ]; then
        echo "== $(size_name "$2")$1 skipped: $(free_mib .) MiB free, $need needed"
        return 0
    fi
    head -c $(($2 << 20)) /dev/urandom > src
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
            { printf "  %-9s %6s MiB: ratio %.3f, %.2f x its ratio at %s MiB\n", mode, $1, $2, $2 / first, size }' \
            "$dir/$mode$1"
    done
}

# The base build of BASE=COMMIT: the commit in a worktree of its own, its tumblet-cli built for
# release, without the window program, the tests and the benchmarks where the commit has the
# options (one that does not know them builds them all, and takes longer).
if [ -n "$base_commit" ]; then
    if [ -z "$repo" ]; then
        echo "series.sh: BASE needs the git repository that holds $bench" >&2
        exit 2
    fi
    commit=$(git -C "$repo" rev-parse --verify "$base_commit^{commit}")
    worktree=$dir/base-source
    git -C "$repo" worktree add --quiet --detach "$worktree" "$commit"
    options=""
    for option in TUMBLET_BUILD_GUI TUMBLET_BUILD_TESTS TUMBLET_BUILD_BENCH; do
        grep -q "option($option" "$worktree/CMakeLists.txt" && options="$options -D$option=OFF"
    done
    echo "building the base $(git -C "$repo" rev-parse --short "$commit") (options:${options:- none}) in $dir/base-build"
    # shellcheck disable=SC2086 # the options are words of their own
    if ! { cmake -S "$worktree" -B "$dir/base-build" -DCMAKE_BUILD_TYPE=Release $options &&
        cmake --build "$dir/base-build" -j "$(nproc)" --target tumblet-cli; } > "$dir/base-build.log" 2>&1; then
        tail -n 20 "$dir/base-build.log" >&2
        echo "series.sh: the base $base_commit does not build" >&2
        exit 1
    fi
    base=$dir/base-build
fi

printf 'series\tfilesystem\tsize_mib\tmode\tcommand\trounds\twall_s\twall_q1_s\twall_q3_s\twall_ratio\tcpu_s\tcpu_q1_s\tcpu_q3_s\tcpu_ratio\tpeak_kib\tws_left_mib\n' > "$out/results.tsv"
header="tumblet series: $rounds rounds, $(nproc) processors, $(free -g | awk '/Mem:/ { print $2 }') GiB of memory, folder $top"
echo "$header"
{
    echo "$header"
    echo "parts: $parts"
    wanted "$parts" filesystems && echo "file systems: $filesystems; $fs_size MiB, $fuse_size MiB on the FUSE ones"
    [ -n "$repo" ] && echo "this tree: $(git -C "$repo" rev-parse --short HEAD)$(git -C "$repo" status --porcelain --untracked-files=no | grep -q . && echo ', with changes')"
    [ -n "$base_commit" ] && echo "base: $base_commit ($(git -C "$repo" rev-parse --short "$commit"))"
    [ -n "$base" ] && [ -z "$base_commit" ] && echo "base: the build in $base"
    date
} > "$out/about.txt"
cd "$dir"

# The size series on FOLDER's own file system.
if wanted "$parts" sizes; then
    part=sizes
    fsname=$(fs_type .)
    for size in $sizes; do
        series "" "$(mib_of "$size")"
    done
    echo "== size series: ratios to the tools"
    growth ""
fi

# Less memory than the file: commands in a memory cgroup of MEMORY_LIMIT_MIB (1 GiB), the files
# MEMORY_SIZES (4 and 8 GiB).
if ! wanted "$parts" memory; then
    :
elif [ -d /sys/fs/cgroup/memory ] && [ "$(id -u)" -eq 0 ]; then
    parent=/sys/fs/cgroup/memory$(awk -F: '$2 == "memory" { print $3 }' /proc/self/cgroup)
    cgroup=$parent/tumblet-series-$$
    if mkdir "$cgroup" 2>/dev/null && echo $((memory_limit << 20)) > "$cgroup/memory.limit_in_bytes"; then
        part=memory
        fsname=$(fs_type .)
        head -c $((memory_limit << 18)) /dev/urandom > ws
        label=", $(size_name "$memory_limit") of memory"
        for size in $memory_sizes; do
            series "$label" "$(mib_of "$size")"
        done
        echo "== memory series ($(size_name "$memory_limit") cgroup): ratios to the tools"
        growth "$label"
        rm -f ws
        rmdir "$cgroup" 2>/dev/null || true
    else
        echo "== memory series skipped: cannot make a memory cgroup under $parent"
        rmdir "$cgroup" 2>/dev/null || true
    fi
    cgroup=""
elif [ -f /sys/fs/cgroup/cgroup.controllers ] && [ "$(id -u)" -eq 0 ]; then
    echo "== memory series skipped: cgroup v2 is not supported by this script yet"
else
    echo "== memory series skipped: needs root and a memory cgroup"
fi

# The file-system series: one file system at a time, FS_SIZE_MIB on each, FUSE_SIZE_MIB on the
# FUSE ones, each mounted in the session's folder and everything of it gone before the next.
# skip FS REASON: the one line that tells why a file system is left out.
skip() { echo "== $1 skipped: $2"; }
# needs FS TOOL[:PACKAGE]...: whether every tool is there; says which is not otherwise.
needs() {
    what=$1
    shift
    for tool in "$@"; do
        case $tool in *:*) package=${tool#*:} ;; *) package="" ;; esac
        if ! command -v "${tool%%:*}" > /dev/null; then
            skip "$what" "needs ${tool%%:*}$package"
            return 1
        fi
    done
}
# image FS MIB: a sparse image file of MIB, for a file of FS's size and room around it (the
# copy's and the overwrite's second file, metadata), at least 1 GiB; "" if FOLDER cannot hold it.
image() {
    image_mib=$((6 * $2))
    [ $image_mib -lt 1024 ] && image_mib=1024
    if [ "$(free_mib "$dir")" -lt $((image_mib + 15360)) ]; then
        skip "$1" "its $(size_name $image_mib) image would leave less than 15 GiB free"
        return 1
    fi
    truncate -s "${image_mib}M" "$dir/$1.img"
}
# attach FS: the image on a loop device, in loop.
attach() {
    if ! loop=$(losetup -f --show "$dir/$1.img" 2> "$notes/err"); then
        loop=""
        skip "$1" "no loop device: $(head -n 1 "$notes/err")"
        return 1
    fi
}
# run FS COMMAND...: runs a making or mounting command, its output to the file log; skips FS with
# the first line of its error where it fails.
log=$notes/err
run() {
    what=$1
    shift
    if ! "$@" > "$log" 2>&1; then
        skip "$what" "$1 failed: $(grep -v '^$' "$log" | head -n 1)"
        return 1
    fi
}
# mount_fuse FS COMMAND...: mounts with a FUSE driver, which may say nothing when it fails. The
# daemon keeps what it prints in a file of its own.
mount_fuse() {
    what=$1
    shift
    log=$dir/$what-driver.log
    run "$what" "$@" || { log=$notes/err; return 1; }
    log=$notes/err
    if ! mountpoint -q "$mnt"; then
        skip "$what" "$1 did not mount the image: $(grep -v '^$' "$dir/$what-driver.log" | head -n 1)"
        return 1
    fi
    daemon=$(daemon_of "$mnt")
}
# fs_up FS: FS mounted on mnt (and, for overlay, its merged folder on ovl); 1 with a line that
# tells why where it cannot be. Sets size_mib to the file's size there.
fs_up() {
    f=$1
    if [ "$(id -u)" -ne 0 ]; then
        skip "$f" "needs root"
        return 1
    fi
    case $f in exfat | ntfs | fat)
        size_mib=$fuse_size
        if [ ! -c /dev/fuse ]; then
            skip "$f" "no /dev/fuse"
            return 1
        fi ;;
    *) size_mib=$fs_size ;;
    esac
    mnt=$dir/mnt-$f
    mkdir -p "$mnt"
    case $f in
    ext4 | xfs | btrfs | overlay)
        case $f in
        xfs) mkfs="mkfs.xfs -q -f -m reflink=1" pkg=" (xfsprogs)" ;;
        btrfs) mkfs="mkfs.btrfs -q -f" pkg=" (btrfs-progs)" ;;
        *) mkfs="mkfs.ext4 -q -F" pkg=" (e2fsprogs)" ;;
        esac
        needs "$f" "losetup: (util-linux)" "${mkfs%% *}:$pkg" || return 1
        image "$f" "$size_mib" || return 1
        attach "$f" || return 1
        # shellcheck disable=SC2086 # mkfs and its options
        run "$f" $mkfs "$loop" || return 1
        run "$f" mount "$loop" "$mnt" || return 1
        if [ "$f" = overlay ]; then
            # The lower and the upper layer on the ext4 image; the file is made in the merged
            # folder, and so lives in the upper layer from the start: no copy-up is timed.
            mkdir "$mnt/lower" "$mnt/upper" "$mnt/work"
            ovl=$dir/merged
            mkdir -p "$ovl"
            if ! run "$f" mount -t overlay overlay -o "lowerdir=$mnt/lower,upperdir=$mnt/upper,workdir=$mnt/work" "$ovl"; then
                rmdir "$ovl"
                ovl=""
                return 1
            fi
        fi ;;
    tmpfs)
        # In memory: the file twice and the room around it must fit beside what is in use.
        room=$((3 * size_mib + 64))
        if [ "$(available_mib)" -lt $((room + 2048)) ]; then
            skip "$f" "$(available_mib) MiB of memory available, $((room + 2048)) needed"
            return 1
        fi
        run "$f" mount -t tmpfs -o "size=${room}m" tmpfs "$mnt" || return 1 ;;
    exfat)
        # exfat-fuse takes a block device only.
        needs "$f" "mkfs.exfat: (exfatprogs)" "mount.exfat-fuse: (exfat-fuse)" "losetup: (util-linux)" || return 1
        image "$f" "$size_mib" || return 1
        run "$f" mkfs.exfat "$dir/$f.img" || return 1
        attach "$f" || return 1
        mount_fuse "$f" mount.exfat-fuse "$loop" "$mnt" || return 1 ;;
    ntfs)
        needs "$f" "mkntfs: (ntfs-3g)" "ntfs-3g: (ntfs-3g)" || return 1
        image "$f" "$size_mib" || return 1
        run "$f" mkntfs -F -Q "$dir/$f.img" || return 1
        mount_fuse "$f" ntfs-3g "$dir/$f.img" "$mnt" || return 1 ;;
    fat)
        # FAT32 holds files below 4 GiB only.
        if [ "$size_mib" -ge 4096 ]; then
            skip "$f" "FAT holds no file of $(size_name "$size_mib")"
            return 1
        fi
        needs "$f" "mkfs.vfat: (dosfstools)" "fusefat: (fusefat)" || return 1
        image "$f" "$size_mib" || return 1
        run "$f" mkfs.vfat -F 32 "$dir/$f.img" || return 1
        mount_fuse "$f" fusefat -o rw+ "$dir/$f.img" "$mnt" || return 1
        # fusefat 0.1a breaks the FAT when a large file is cut to nothing and written again (cat s
        # > src: src then reads as EPERM, and fsck.fat finds both FATs corrupt); the shell
        # overwrite writes back over the file with dd instead, as the program does.
        no_truncation=1 ;;
    *)
        skip "$f" "not a file system of this series"
        return 1 ;;
    esac
}

# summary: each file system's median ratios to its tools, from results.tsv.
summary() {
    echo "== file-system series: median ratios to the tools (wall, cpu)"
    awk -F '\t' '$1 == "filesystems" && $5 != "tools" {
            key = $2 " " $4
            if (!(key in seen)) { seen[key] = 1; order[++n] = key }
            text[key] = text[key] sprintf("  %s %s, %s", $5, $10, $14) }
        END { if (n == 0) print "  none"
            for (i = 1; i <= n; i++) { split(order[i], p, " "); printf "  %-8s %-9s%s\n", p[1], p[2], text[order[i]] } }' \
        "$out/results.tsv"
}

if wanted "$parts" filesystems; then
    part=filesystems
    for fs in $filesystems; do
        fsname=$fs
        no_truncation=""
        if fs_up "$fs"; then
            cd "${ovl:-$mnt}"
            label=", $fs"
            [ "$fs" = overlay ] && label=", overlay (upper layer on ext4)"
            # A command that fails there ends this file system's series, not the others'.
            set +e
            (
                set -e
                series "$label" "$size_mib" 0
            )
            status=$?
            set -e
            [ $status -eq 0 ] || echo "== $fs stopped: a command failed (above)"
        fi
        fs_down
    done
    summary
fi

if command -v gnuplot > /dev/null; then
    sh "$bench/plot.sh" "$out" || echo "plot.sh failed"
else
    echo "no plots: gnuplot is not installed (package gnuplot-nox)"
fi
echo "results in $out"
