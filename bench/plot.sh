#!/bin/sh
# The plots of a series.sh run, from its results.tsv, as PNG files beside it:
#   sizes.png        seconds per GiB against the file's size, the size series, one line per
#                    command, copy and overwrite (memory.png the same for the memory series)
#   filesystems.png  each file system's median ratio to its tools, wall and processor time, one
#                    bar per build, copy and overwrite
#   bench/plot.sh RESULTS_FOLDER
# Needs gnuplot (package gnuplot-nox). A plot whose series has no rows is left out.
set -eu
out=$(cd "$1" && pwd)
tsv=$out/results.tsv
[ -f "$tsv" ] || { echo "plot.sh: no $tsv" >&2; exit 2; }
data=$(mktemp -d "${TMPDIR:-/tmp}/tumblet-plot-XXXXXX")
trap 'rm -rf "$data"' EXIT
if gnuplot -e 'set terminal pngcairo' 2>/dev/null; then
    terminal="pngcairo size 1200,520 font ',10'"
else
    terminal="png size 1200,520"
fi
tall=$(echo "$terminal" | sed 's/520/900/')

# by_size SERIES PNG TITLE: one line per command and mode, a point per size, bars Q1..Q3.
by_size() {
    # The sizes along the axis in GiB, or in MiB where one is smaller than 1 GiB.
    unit=$(awk -F '\t' -v series="$1" 'NR > 1 && $1 == series && $3 < 1024 { small = 1 }
        END { print small ? "MiB" : "GiB" }' "$tsv")
    awk -F '\t' -v series="$1" -v d="$data" -v unit="$unit" 'NR > 1 && $1 == series {
            f = d "/" series "-" $4 "-" $5 ".dat"
            g = $3 / 1024
            print (unit == "GiB") ? g : $3, $7 / g, $8 / g, $9 / g > f
            if (!($5 in cmd)) { cmd[$5] = 1; list = list " " $5 } }
        END { print list > (d "/" series ".commands") }' "$tsv"
    commands=$(cat "$data/$1.commands")
    if [ -z "$commands" ]; then
        echo "plot.sh: no rows of the $1 series, no $(basename "$2")"
        return 0
    fi
    for f in "$data/$1"-*.dat; do sort -n "$f" -o "$f"; done
    gnuplot <<EOF
set terminal $terminal
set output '$2'
set datafile missing '-'
set multiplot layout 1,2 title '$3'
set logscale x 2
set xlabel 'file size ($unit)'
set ylabel 'seconds per GiB (median, bars Q1..Q3)'
set yrange [0:*]
set offsets graph 0.05, graph 0.05, graph 0.3, 0
set grid
set key inside top left horizontal opaque
do for [mode in "copy overwrite"] {
    set title mode
    plot for [c in "$commands"] sprintf('$data/$1-%s-%s.dat', mode, c) using 1:2:3:4 with yerrorlines lw 2 title c
}
unset multiplot
EOF
    echo "plot: $2"
}

# The file-system series: per mode, a row per file system of its median ratios, wall then cpu,
# of this build and of the base ("-" where there is none).
by_filesystem() {
    awk -F '\t' -v d="$data" 'NR > 1 && $1 == "filesystems" && $5 != "tools" {
            key = $4 SUBSEP $2
            if (!(key in seen)) { seen[key] = 1; order[$4] = order[$4] " " $2 }
            wall[key, $5] = $10; cpu[key, $5] = $14
            if ($5 == "base") base = 1 }
        END {
            for (m in order) {
                n = split(order[m], fs, " ")
                f = d "/fs-" m ".dat"
                for (i = 1; i <= n; i++) {
                    k = m SUBSEP fs[i]
                    w2 = ((k, "base") in wall) ? wall[k, "base"] : "-"
                    c2 = ((k, "base") in cpu) ? cpu[k, "base"] : "-"
                    print fs[i], wall[k, "tumblet"], w2, cpu[k, "tumblet"], c2 > f
                }
            }
            print base ? "tumblet base" : "tumblet" > (d "/fs.commands") }' "$tsv"
    if ! [ -f "$data/fs-copy.dat" ] && ! [ -f "$data/fs-overwrite.dat" ]; then
        echo "plot.sh: no rows of the file-system series, no filesystems.png"
        return 0
    fi
    for mode in copy overwrite; do [ -f "$data/fs-$mode.dat" ] || echo "none - - - -" > "$data/fs-$mode.dat"; done
    with_base=0
    grep -q base "$data/fs.commands" && with_base=1
    gnuplot <<EOF
set terminal $tall
set output '$out/filesystems.png'
set datafile missing '-'
set multiplot layout 2,2 title "median ratio to the tools on each file system (1 = as fast as cat and sync)\nbars cut at 2: on XFS and btrfs cat copies by reflink, so there the ratios say nothing of the program; see results.tsv"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.8 border -1
set boxwidth 0.9
set yrange [0:2]
set grid ytics
set key below horizontal
do for [what in "wall cpu"] {
    do for [mode in "copy overwrite"] {
        set title sprintf('%s, %s time', mode, what)
        set ylabel sprintf('%s time / the tools', what)
        col = (what eq "wall") ? 2 : 4
        if ($with_base) {
            plot sprintf('$data/fs-%s.dat', mode) using col:xtic(1) title 'tumblet', \
                 '' using col + 1 title 'base', 1 with lines lc 'black' dt 2 notitle
        } else {
            plot sprintf('$data/fs-%s.dat', mode) using col:xtic(1) title 'tumblet', \
                 1 with lines lc 'black' dt 2 notitle
        }
    }
}
unset multiplot
EOF
    echo "plot: $out/filesystems.png"
}

by_size sizes "$out/sizes.png" 'size series: seconds per GiB, hot files'
by_size memory "$out/memory.png" 'memory series: seconds per GiB, in a memory cgroup'
by_filesystem
