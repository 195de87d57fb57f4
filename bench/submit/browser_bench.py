#!/usr/bin/env python3
"""The embedded browser's figures on loopback, with a redirecting server, on
a virtual X display that this script starts and stops:

  dialog open to engine ready   the helper process started to its engine up
  press to success navigation   Navigate to the success page's BeforeNavigate2,
                                the first press after ready and later ones
                                (goal: under 50 ms)
  peak memory                   the program, the helper, the engine's own
                                web and network processes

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
SERVER = os.path.join(HERE, "..", "..", "tests", "submit", "navigation_server.py")


def start_display(work):
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as out:
        fd = out.fileno()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                pass_fds=(fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        with open(display_file) as f:
            number = f.read().strip()
        if number:
            return xvfb, ":" + number
        time.sleep(0.1)
    xvfb.kill()
    raise SystemExit("Xvfb did not start")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if shutil.which("Xvfb") is None:
        raise SystemExit("missing Xvfb (tools/deps.sh test installs it)")
    probe = os.path.join(build, "bench/submit/browser_probe")
    helper = os.path.join(build, "app/quellor-browser")

    work = tempfile.mkdtemp()
    xvfb, display = start_display(work)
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
        env = dict(os.environ, DISPLAY=display, NO_AT_BRIDGE="1", GDK_BACKEND="x11")
        figures = {}
        for _ in range(runs):
            result = subprocess.run([probe, helper, request, root + "pztest/success.html", "20"], env=env,
                                    capture_output=True, text=True, timeout=120)
            if result.returncode != 0:
                raise SystemExit(f"browser_probe failed ({result.returncode}): {result.stdout} {result.stderr}")
            for line in result.stdout.splitlines():
                name, value = line.split()
                figures.setdefault(name, []).append(float(value))
        print(f"embedded browser, {runs} runs on loopback:")
        print(f"  dialog open to engine ready (ms):   median {statistics.median(figures['ready_ms']):7.1f}"
              f"   max {max(figures['ready_ms']):.1f}")
        print(f"  first press to success (ms):        median {statistics.median(figures['first_press_ms']):7.1f}"
              f"   max {max(figures['first_press_ms']):.1f}   (goal < 50)")
        print(f"  later presses to success (ms):      median {statistics.median(figures['press_ms']):7.1f}"
              f"   max {max(figures['press_ms']):.1f}   (goal < 50)")
        print(f"peak resident memory (MB, max over runs): program before the engine"
              f" {max(figures['program_before_engine_peak_mb']):.1f}, with it {max(figures['program_peak_mb']):.1f},"
              f" helper {max(figures['helper_peak_mb']):.1f},"
              f" engine's web and network processes {max(figures['engine_processes_peak_mb']):.1f}")
    finally:
        server.stdin.close()
        for process in (server, xvfb):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
