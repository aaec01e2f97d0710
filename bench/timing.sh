# What the whole-run benchmarks share; sourced, not run.

now() { date +%s%N; }
# stats FILE: "median (IQR Q1..Q3)" of the numbers in FILE
stats() {
    sort -n "$1" | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%s (IQR %s..%s)", m, v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}
# quartiles FILE: "median Q1 Q3" of the numbers in FILE, as stats has them; "- - -" for none
quartiles() {
    sort -n "$1" | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "- - -"; exit }
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        print m, v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}
# round_order ROUND N: the order of a group's N commands in round ROUND (from 0): the yardstick
# first, then the others in an order that turns each round, so that no command always inherits
# what the same command before it left behind (cache, write-back, discards).
round_order() {
    echo 1
    j=1
    while [ "$j" -lt "$2" ]; do
        echo $((2 + ($1 + j - 1) % ($2 - 1)))
        j=$((j + 1))
    done
}
