#!/usr/bin/env python3
"""Processor time quellor-detector spends while nothing moves, on a virtual X
display with a compositor that this script starts and stops:

- its main window left alone (the goal is 0);
- its submit dialog after the start button (the detection over, the e-mail
  field focused, nothing typed), while the caret blinks, beside a focused
  GtkEntry in a window of the same size (bench/app/GtkEntryProbe.cpp) over
  the same stretch of its own blinking: the program's process, the X
  server's and the compositor's, side by side in one run (the goal is 1.2
  times the GtkEntry's, for the program and the X server).

Each window is given the X input focus (there is no window manager), so its
caret blinks. Both carets change twice a second and stop ten seconds after
the last input; the stretch measured starts once the browser engine has
settled and ends before then. Processor time is read from each process's
CPU clock (clock_gettime on its clock id: nanoseconds, every thread, those
that ended too), not in the kernel's 10 ms ticks. The program's helper
processes (the browser engine) are counted apart.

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
# From a window's appearance: the browser engine settles, then the caret
# blinks on until ten seconds after the field took the focus.
BLINK_FROM_S = 3.0
BLINK_SECONDS = 6.0


def cpu_ms(pid):
    """Processor time of a whole process so far, in milliseconds: its CPU
    clock (clockid of MAKE_PROCESS_CPUCLOCK(pid, CPUCLOCK_SCHED)), 0 once it
    is gone."""
    try:
        return time.clock_gettime_ns(((~pid) << 3) | 2) / 1e6
    except OSError:
        return 0.0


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


def spent(pids, seconds):
    """Processor time of each process (a list of pids counts as one) over
    `seconds` from now, in milliseconds."""
    groups = [group if isinstance(group, list) else [group] for group in pids]
    before = [sum(cpu_ms(pid) for pid in group) for group in groups]
    time.sleep(seconds)
    after = [sum(cpu_ms(pid) for pid in group) for group in groups]
    return [end - start for start, end in zip(before, after)]


def xdotool(*arguments, env):
    return subprocess.run(["xdotool", *arguments], env=env, capture_output=True, text=True, timeout=60).stdout.split()


def focus(window, env):
    xdotool("windowfocus", "--sync", window, env=env)


def program_figures(program, seconds, env, xvfb, compositor):
    app = None
    try:
        app = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        main_window = xdotool("search", "--sync", "--onlyvisible", "--name", f"^{TITLE}$", env=env)[0]
        time.sleep(1)
        main_own, main_helpers = spent([app.pid, descendants(app.pid)], seconds)

        geometry = xdotool("getwindowgeometry", "--shell", main_window, env=env)
        position = dict(line.split("=") for line in geometry)
        xdotool("mousemove", "--sync", str(int(position["X"]) + 552), str(int(position["Y"]) + 332), "click", "1",
                env=env)
        # The submit dialog: a window of the program's title other than the
        # main window, which hides itself.
        deadline = time.monotonic() + 120
        submit = None
        while submit is None and time.monotonic() < deadline:
            shown = xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$", env=env)
            submit = next((window for window in shown if window != main_window), None)
            time.sleep(0.05)
        if submit is None:
            raise SystemExit("the submit dialog did not appear")
        appeared = time.monotonic()
        focus(submit, env)
        time.sleep(max(0.0, appeared + BLINK_FROM_S - time.monotonic()))
        helpers = descendants(app.pid)
        own, server, composite, helper = spent([app.pid, xvfb.pid, compositor.pid, helpers], BLINK_SECONDS)
        return main_own, main_helpers, (own, server, composite), helper, len(helpers)
    finally:
        stop_processes(app)


def entry_figures(probe, env, xvfb, compositor):
    entry = None
    try:
        entry = subprocess.Popen([probe], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^GtkEntry probe$", env=env)[0]
        appeared = time.monotonic()
        focus(window, env)
        time.sleep(max(0.0, appeared + BLINK_FROM_S - time.monotonic()))
        return spent([entry.pid, xvfb.pid, compositor.pid], BLINK_SECONDS)
    finally:
        stop_processes(entry)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    program = os.path.join(build, "app/quellor-detector")
    probe = os.path.join(build, "bench/app/gtk_entry_probe")
    with tempfile.TemporaryDirectory() as work:
        xvfb = compositor = None
        try:
            xvfb, display = start_display(work)
            env = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11", NO_AT_BRIDGE="1",
                       QUELLOR_SITE_ROOT="http://127.0.0.1:9/", QUELLOR_SIGNING_SECRET="Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya")
            compositor = subprocess.Popen(["xcompmgr"], env=env, stderr=subprocess.DEVNULL)
            time.sleep(0.3)
            main_own, main_helpers, dialog, helper, helper_count = program_figures(program, seconds, env, xvfb,
                                                                                   compositor)
            entry = entry_figures(probe, env, xvfb, compositor)
        finally:
            stop_processes(compositor, xvfb)

    print(f"Processor time while nothing moves (Xvfb with xcompmgr), main window over {seconds:g} s:")
    print(f"  main window     {main_own:8.1f} ms quellor-detector, {main_helpers:7.1f} ms its helpers   (goal 0)")
    print(f"A blinking caret over {BLINK_SECONDS:g} s, {BLINK_FROM_S:g} s after its window appeared (ms):")
    print("                         submit dialog   focused GtkEntry   ratio   goal")
    for label, ours, theirs, goal in (("the program's process", dialog[0], entry[0], "<= 1.20"),
                                      ("the X server", dialog[1], entry[1], "<= 1.20"),
                                      ("the compositor", dialog[2], entry[2], "")):
        ratio = ours / theirs if theirs > 0 else float("inf")
        print(f"  {label:22s} {ours:10.1f}      {theirs:10.1f}       {ratio:5.2f}   {goal}")
    print(f"  the program's helpers  {helper:10.1f}      ({helper_count} processes)")


if __name__ == "__main__":
    main()
