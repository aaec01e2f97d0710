#!/usr/bin/env python3
"""Runs test programs of a build over and over, many copies at once, under load, to bring out a
rare hang. Each copy runs exactly as CTest runs it (command, environment and folder from
`ctest --show-only=json-v1`), so through run_test_program.sh: a copy that hangs leaves its
backtraces in its log. By hand, never by CTest.

    tests/provoke_hang.py BUILD_DIR [--tests REGEX] [--copies N] [--rounds N] [--busy N]
                          [--disk] [--one-core] [--fresh-prefix] [--hang SECONDS] [--logs DIR]

Each round runs every program --copies N times, N runs at a time, the copies of one program side
by side (so N copies of a program usually run at once in one prefix). --busy N starts N busy
loops beside the runs, --disk a writer that fills and flushes a file
without end, --one-core holds the runs (not the load) to processor 0 with taskset, and
--fresh-prefix makes a new Wine prefix before each round (a Windows build only), so that each
round's first programs meet a Wine that has only just been set up.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor


def tests_of(build, pattern):
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    chosen = []
    for test in json.loads(listing.stdout)["tests"]:
        if not re.search(pattern, test["name"]) or "command" not in test:
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        environment = dict(os.environ)
        for item in properties.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            environment[key] = value
        chosen.append((test["name"], test["command"], environment, properties.get("WORKING_DIRECTORY", build)))
    return chosen


def start_load(busy, disk, folder):
    load = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(busy)]
    if disk:
        target = os.path.join(folder, "disk-load")
        load.append(subprocess.Popen(["sh", "-c", f"while :; do dd if=/dev/zero of={target} bs=1M count=512 "
                                      "conv=fsync status=none; done"]))
    return load


def wine_environment(build):
    return dict(os.environ, WINEPREFIX=os.path.join(build, "wine"), WINEDEBUG="-all",
                WINEDLLOVERRIDES="mscoree,mshtml=d")


def start_wine(build, fresh):
    """Starts the prefix's Wine server and services here, with their output going nowhere: started
    by a test, they would hold its output open and belong to its process group."""
    environment = wine_environment(build)
    quiet = {"stdin": subprocess.DEVNULL, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    if fresh:
        subprocess.run(["wineserver", "-k"], env=environment, **quiet)
        shutil.rmtree(environment["WINEPREFIX"], ignore_errors=True)
        subprocess.run(["wineboot", "-i"], env=environment, **quiet)
        subprocess.run(["wineserver", "-w"], env=environment, **quiet)
    subprocess.run(["wineserver", "-p"], env=environment, **quiet)
    subprocess.run(["wineboot"], env=environment, **quiet)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--tests", default=r"^(forms_|toolkit_|widgets_|infoforms_)")
    parser.add_argument("--copies", type=int, default=8)
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--busy", type=int, default=0)
    parser.add_argument("--disk", action="store_true")
    parser.add_argument("--one-core", action="store_true")
    parser.add_argument("--fresh-prefix", action="store_true")
    parser.add_argument("--hang", type=int, default=120)
    parser.add_argument("--logs", default=None)
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    logs = options.logs or tempfile.mkdtemp(prefix="provoke-hang-")
    os.makedirs(logs, exist_ok=True)
    tests = tests_of(build, options.tests)
    if not tests:
        sys.exit(f"no test of {build} matches {options.tests}")

    windows = os.path.isfile(os.path.join(build, "tests", "run_test_program_fixture.exe"))
    counts = {"passed": 0, "failed": 0, "hung": 0}
    load = start_load(options.busy, options.disk, logs)
    started = time.monotonic()
    try:
        for round_number in range(1, options.rounds + 1):
            if windows:
                start_wine(build, options.fresh_prefix)
            jobs = [(round_number, copy, test) for test in tests for copy in range(1, options.copies + 1)]

            def run(job):
                round_number, copy, (name, command, environment, folder) = job
                # The launcher's hang limit for these runs, whatever the build was set up with.
                command = [("%d" % options.hang) if i > 0 and command[i - 1] == "--hang" else word
                           for i, word in enumerate(command)]
                if options.one_core:
                    command = ["taskset", "-c", "0"] + command
                result = subprocess.run(command, env=environment, cwd=folder, capture_output=True, text=True)
                output = result.stdout + result.stderr
                kind = "hung" if "had not ended after" in output else ("passed" if result.returncode == 0 else "failed")
                if kind != "passed":
                    with open(os.path.join(logs, f"{kind}-{name}-round{round_number}-copy{copy}.log"), "w") as log:
                        log.write(output)
                return kind

            with ThreadPoolExecutor(max_workers=options.copies) as pool:
                for kind in pool.map(run, jobs):
                    counts[kind] += 1
            print(f"round {round_number}: {counts}", flush=True)
    finally:
        for process in load:
            process.kill()
        if windows:
            subprocess.run(["wineserver", "-k"], env=wine_environment(build), stderr=subprocess.DEVNULL)
    print(f"{len(tests)} programs x {options.copies} copies x {options.rounds} rounds "
          f"(busy loops {options.busy}, disk writer {'on' if options.disk else 'off'}, "
          f"one core {'yes' if options.one_core else 'no'}, fresh prefix {'yes' if options.fresh_prefix else 'no'}) "
          f"in {time.monotonic() - started:.0f} s: {counts}; logs of the others in {logs}")
    sys.exit(0 if counts["failed"] == 0 and counts["hung"] == 0 else 1)


if __name__ == "__main__":
    main()
