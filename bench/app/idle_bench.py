#!/usr/bin/env python3
"""Processor time quellor-detector spends while nothing moves: its main
window left alone, then its submit dialog left alone after the start
button (the detection over, the e-mail field focused, nothing typed), each
over the same stretch of time, on a virtual X display with a compositor
that this script starts and stops. The program's own process and its helper
processes (the browser engine) are counted apart. Prints the figures; the
goal is 0 for the program while nothing moves.

Usage: bench/app/idle_bench.py BUILD_DIR [SECONDS]
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from virtual_display import start_display, stop_processes  # noqa: E402

TITLE = "Quellor-电脑配置检测器"
TICK_MS = 1000.0 / os.sysconf("SC_CLK_TCK")


def cpu_ms(pid):
    """User and system time of one process so far, in milliseconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) * TICK_MS


def descendants(pid):
    children = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rpartition(")")[2].split()[1])
        except OSError:
            continue
        if parent == pid:
            children.append(int(entry))
            children.extend(descendants(int(entry)))
    return children


def idle_figures(pid, seconds):
    """Processor time of the process and of its descendants over `seconds`."""
    helpers = descendants(pid)
    before = cpu_ms(pid), sum(cpu_ms(each) for each in helpers)
    time.sleep(seconds)
    after = cpu_ms(pid), sum(cpu_ms(each) for each in helpers if os.path.exists(f"/proc/{each}"))
    return after[0] - before[0], after[1] - before[1], len(helpers)


def xdotool(*arguments, env):
    return subprocess.run(["xdotool", *arguments], env=env, capture_output=True, text=True, timeout=60).stdout.split()


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    program = os.path.join(build, "app/quellor-detector")
    with tempfile.TemporaryDirectory() as work:
        xvfb = compositor = app = None
        try:
            xvfb, display = start_display(work)
            env = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11", NO_AT_BRIDGE="1",
                       QUELLOR_SITE_ROOT="http://127.0.0.1:9/", QUELLOR_SIGNING_SECRET="Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya")
            compositor = subprocess.Popen(["xcompmgr"], env=env, stderr=subprocess.DEVNULL)
            time.sleep(0.3)
            app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            main_window = xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}$", env=env)[0]
            time.sleep(1)
            main_own, main_helpers, _ = idle_figures(app.pid, seconds)

            geometry = xdotool("getwindowgeometry", "--shell", main_window, env=env)
            position = dict(line.split("=") for line in geometry)
            xdotool("mousemove", "--sync", str(int(position["X"]) + 552), str(int(position["Y"]) + 332), "click", "1",
                    env=env)
            # The submit dialog: a window of the program's title other than
            # the main window, which hides itself.
            deadline = time.monotonic() + 120
            submit = None
            while submit is None and time.monotonic() < deadline:
                shown = xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$", env=env)
                submit = next((window for window in shown if window != main_window), None)
                time.sleep(0.2)
            if submit is None:
                raise SystemExit("the submit dialog did not appear")
            # The browser engine starts with the dialog; let it settle.
            time.sleep(3)
            submit_own, submit_helpers, helper_count = idle_figures(app.pid, seconds)
        finally:
            stop_processes(app, compositor, xvfb)

    print(f"Processor time while nothing moves, over {seconds:g} s (Xvfb with xcompmgr):")
    print(f"  main window     {main_own:6.0f} ms quellor-detector, {main_helpers:4.0f} ms its helpers")
    print(f"  submit dialog   {submit_own:6.0f} ms quellor-detector, {submit_helpers:4.0f} ms its helpers "
          f"({helper_count} processes)")


if __name__ == "__main__":
    main()
