#!/usr/bin/env python3
"""Wall time of one whole `quellor-report --json` on this machine next to
Debian's `hwinfo --short`, measured in the same run, alternating, median of
several runs each. Also times one read of the first drive's sysfs serial
attribute, which on some virtual disks is a request to the host.

Usage: bench/detect/hwinfo_comparison.py BUILD_DIR [RUNS] [OTHER_BUILD_DIR]

With OTHER_BUILD_DIR (an earlier build, say), its quellor-report is timed in
the same rounds, so that both figures share this run's load.
"""
import os
import shutil
import statistics
import subprocess
import sys
import time


def wall(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def first_serial_attribute():
    for name in sorted(os.listdir("/sys/block")):
        path = os.path.join("/sys/block", name, "serial")
        if os.path.exists(path) and os.path.exists(os.path.join("/sys/block", name, "device")):
            return path
    return None


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    report = os.path.join(sys.argv[1], "app", "quellor-report")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    other = os.path.join(sys.argv[3], "app", "quellor-report") if len(sys.argv) > 3 else None
    hwinfo = shutil.which("hwinfo")
    if not hwinfo:
        raise SystemExit("hwinfo is not installed (tools/deps.sh test installs it)")
    ours, theirs, baseline, others = [], [], [], []
    for _ in range(runs):
        ours.append(wall([report, "--json"]))
        if other:
            others.append(wall([other, "--json"]))
        theirs.append(wall([hwinfo, "--short"]))
        baseline.append(wall(["/bin/true"]))
    ours_ms = statistics.median(ours) * 1000
    theirs_ms = statistics.median(theirs) * 1000
    print(f"quellor-report --json  {ours_ms:8.1f} ms  (median of {runs})")
    print(f"hwinfo --short         {theirs_ms:8.1f} ms  (median of {runs})")
    print(f"/bin/true              {statistics.median(baseline) * 1000:8.1f} ms  (starting a process)")
    print(f"ratio                  1/{theirs_ms / ours_ms:.1f} of hwinfo's time")
    if other:
        others_ms = statistics.median(others) * 1000
        print(f"{other} --json  {others_ms:8.1f} ms  (median of {runs}), 1/{theirs_ms / others_ms:.1f} of hwinfo's time")
    serial = first_serial_attribute()
    if serial:
        reads = []
        for _ in range(runs):
            start = time.perf_counter()
            with open(serial, "rb") as attribute:
                attribute.read()
            reads.append(time.perf_counter() - start)
        print(f"read {serial}  {statistics.median(reads) * 1000:6.1f} ms")


if __name__ == "__main__":
    main()
