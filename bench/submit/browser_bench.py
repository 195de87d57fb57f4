#!/usr/bin/env python3
"""The embedded browser's figures on loopback, with a redirecting server, on
a virtual X display with a compositor that this script starts and stops:

  dialog open to engine ready   the helper process started to its engine up
  press to success navigation   Navigate to the success page's BeforeNavigate2,
                                the first press after ready and later ones
                                (goal: under 50 ms)
  peak memory                   the program, the helper, the engine's own
                                web and network processes
  the program's submit dialog   the same through the dialog itself: engine
                                start to ready, the submit command to the
                                success page's BeforeNavigate2, and the
                                program's peak memory with the success
                                dialog open

Usage: bench/submit/browser_bench.py BUILD_DIR [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from virtual_display import start_display, stop_processes  # noqa: E402

SERVER = os.path.join(HERE, "..", "..", "tests", "submit", "navigation_server.py")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    for tool in ("Xvfb", "xcompmgr"):
        if shutil.which(tool) is None:
            raise SystemExit(f"missing {tool} (tools/deps.sh test installs it)")
    probe = os.path.join(build, "bench/submit/browser_probe")
    helper = os.path.join(build, "app/quellor-browser")
    dialog_probe = os.path.join(build, "bench/submit/submit_dialog_probe")

    work = tempfile.mkdtemp()
    xvfb, display = start_display(work)
    env = dict(os.environ, DISPLAY=display, NO_AT_BRIDGE="1", GDK_BACKEND="x11")
    # With a compositor, as the main window's figures are taken.
    compositor = subprocess.Popen(["xcompmgr"], env=env, stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    # The server writes a line for every request: into a file, which never
    # fills up as a pipe would.
    log_path = os.path.join(work, "server.log")
    with open(log_path, "w") as log:
        server = subprocess.Popen([sys.executable, SERVER], stdin=subprocess.PIPE, stdout=log)
    try:
        root = ""
        for _ in range(100):
            with open(log_path) as log:
                root = log.readline().strip()
            if root.endswith("/"):
                break
            time.sleep(0.1)
        root += "redirect/"
        request = root + "pztest/?PhoneNumber=13800138000&Email=player%40qq.com&data=%7b%7d%0a&md=7"
        figures = {}
        # One unmeasured run warms the page cache and the font cache.
        for run in range(runs + 1):
            result = subprocess.run([probe, helper, request, root + "pztest/success.html", "20"], env=env,
                                    capture_output=True, text=True, timeout=120)
            if result.returncode != 0:
                raise SystemExit(f"browser_probe failed ({result.returncode}): {result.stdout} {result.stderr}")
            for line in result.stdout.splitlines() if run > 0 else []:
                name, value = line.split()
                figures.setdefault(name, []).append(float(value))
        # The submit dialog takes the redirecting root as its site root.
        for run in range(runs + 1):
            result = subprocess.run([dialog_probe, helper, root], env=env, capture_output=True, text=True,
                                    timeout=120)
            if result.returncode != 0:
                raise SystemExit(f"submit_dialog_probe failed ({result.returncode}): {result.stdout} {result.stderr}")
            for line in result.stdout.splitlines() if run > 0 else []:
                name, value = line.split()
                figures.setdefault(name, []).append(float(value))
        print(f"embedded browser, {runs} runs on loopback:")
        print(f"  dialog open to engine ready (ms):   median {statistics.median(figures['ready_ms']):7.1f}"
              f"   max {max(figures['ready_ms']):.1f}")
        print(f"  first press to success (ms):        median {statistics.median(figures['first_press_ms']):7.1f}"
              f"   max {max(figures['first_press_ms']):.1f}   (goal < 50)")
        print(f"  later presses to success (ms):      median {statistics.median(figures['press_ms']):7.1f}"
              f"   max {max(figures['press_ms']):.1f}   (goal < 50)")
        def peak(name):
            return statistics.median(figures[name])
        print(f"peak resident memory (MB, median): program before the engine"
              f" {peak('program_before_engine_peak_mb'):.1f}, with it {peak('program_peak_mb'):.1f},"
              f" helper {peak('helper_peak_mb'):.1f},"
              f" engine's web and network processes {peak('engine_processes_peak_mb'):.1f}")
        print("the program's submit dialog:")
        print(f"  engine start to ready (ms):         median {statistics.median(figures['dialog_ready_ms']):7.1f}"
              f"   max {max(figures['dialog_ready_ms']):.1f}")
        print(f"  submit command to success (ms):     median {statistics.median(figures['dialog_press_ms']):7.1f}"
              f"   max {max(figures['dialog_press_ms']):.1f}   (goal < 50)")
        print(f"  program's peak memory (MB, median): {peak('dialog_program_peak_mb'):.1f}")
    finally:
        server.stdin.close()
        stop_processes(server, compositor, xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
