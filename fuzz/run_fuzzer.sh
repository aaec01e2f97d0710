#!/bin/sh
# Runs a fuzzer for a fixed number of inputs from a fresh copy of its seed corpus, so that every
# run starts alike and the source tree is never written.
#   run_fuzzer.sh FUZZER SEEDS WORK RUNS [OPTION]...
# Fails on the fuzzer's failure and also when it ended before it had run them all.
set -u
fuzzer=$1 seeds=$2 work=$3 runs=$4
shift 4
rm -rf "$work" && mkdir -p "$work" && cp "$seeds"/* "$work"/ || exit 1
log="$work.log"
# Any sanitizer report ends the run with a failure; leaks included.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=0} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1} \
    "$fuzzer" -runs="$runs" -seed=1 -print_final_stats=1 "$@" "$work" > "$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    echo "run_fuzzer.sh: $fuzzer failed with status $status"
    exit 1
fi
if ! grep -q "^Done $runs runs in" "$log"; then
    echo "run_fuzzer.sh: $fuzzer did not run its $runs inputs"
    exit 1
fi
