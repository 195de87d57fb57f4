#!/usr/bin/env python3
"""Launch-to-first-frame and peak memory of a framework dialog and of the
program's main window next to the minimal GTK 3 program that shows a frame
of the dialog's size, and the GTK push time, on a virtual X display with a
compositor that this script starts and stops.

Then the program itself: quellor-detector's main window next to the minimal
GTK 3 program, both timed by the X server's view (bench/app's watch: from
the start of the process to the first damage that leaves the window's centre
drawn), and from the start to the end of the process (the bare program ends
after its first frame, quellor-detector is closed as the desktop closes a
window right after its own), with their processor time and peak resident
memory, at scale 1 and at GDK_SCALE=2.

Last, where valgrind is installed, the instructions each side executes from
its start to its end (closed right after its first frame, as above), counted
by callgrind at both scales: the same work whatever else the machine is
doing, which the times above are not on a shared machine.

The floor draws its frame at the window's scale, so at GDK_SCALE=2 it draws
1430 x 1018 pixels as the program composes them, not 715 x 509 that cairo
scales up.

Usage: bench/platform/launch_bench.py BUILD_DIR [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from virtual_display import start_display, stop_processes  # noqa: E402


def run_once(command, env):
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0,):
        raise SystemExit(f"{command[0]} failed with status {status}")
    return elapsed * 1000.0, usage.ru_maxrss / 1024.0


def watch_once(watch, command, env, mode=None, size=(715, 509), settle_ms=0):
    """One launch through the watch: first frame (ms), peak memory (MB), processor time (ms) and, with a mode
    (--close or --wait), start to exit (ms); peak memory and processor time then cover the whole run, which
    settle_ms keeps going that long after the first frame."""
    options = [mode] if mode else []
    if settle_ms:
        options.append(f"--settle={settle_ms}")
    result = subprocess.run([watch, *options, str(size[0]), str(size[1]), *command], env=env, capture_output=True,
                            text=True, timeout=60)
    if result.returncode != 0:
        raise SystemExit(f"{command[0]}: {result.stderr.strip()}")
    fields = [float(field) for field in result.stdout.split()]
    fields[1] /= 1024.0
    return fields


def instructions_once(watch, command, env, mode, work, size=(715, 509)):
    """Instructions the command's own process executes under callgrind, started and closed by the watch."""
    out = os.path.join(work, "callgrind")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # Under valgrind GDK sets up GL for the first window, which it does not in
    # a normal run; both sides are told not to, so neither counts it.
    run_env = dict(env, GDK_GL="disable")
    watch_once(watch, ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}/%p.out", *command], run_env,
               mode, size)
    for name in os.listdir(out):
        with open(os.path.join(out, name)) as profile:
            lines = profile.read(4096).splitlines()
        if any(line.startswith("cmd:") and line.split()[1] == command[0] for line in lines):
            return next(int(line.split()[1]) for line in lines if line.startswith("summary:"))
    raise SystemExit(f"{command[0]}: no callgrind profile")


def compare_instructions(build, floor, env, work):
    watch = os.path.join(build, "bench/app/quellor_first_frame_watch")
    program = os.path.join(build, "app/quellor-detector")
    program_env = dict(env, QUELLOR_SITE_ROOT="http://127.0.0.1:9/",
                       QUELLOR_SIGNING_SECRET="Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya")
    print("instructions executed from the start to the end, closed right after the first frame (callgrind):")
    for label, scale_env, size in (("scale 1", {}, (715, 509)), ("GDK_SCALE=2", {"GDK_SCALE": "2"}, (1430, 1018))):
        floor_count = instructions_once(watch, [floor], dict(env, **scale_env), "--wait", work, size)
        program_count = instructions_once(watch, [program], dict(program_env, **scale_env), "--close", work, size)
        print(f"  {label:12s} floor {floor_count / 1e6:.1f} M, quellor-detector {program_count / 1e6:.1f} M,"
              f" ratio {program_count / floor_count:.2f}")


def compare_program(build, floor, runs, env):
    watch = os.path.join(build, "bench/app/quellor_first_frame_watch")
    program = os.path.join(build, "app/quellor-detector")
    # Settings that pass the check; nothing is sent before the start button.
    program_env = dict(env, QUELLOR_SITE_ROOT="http://127.0.0.1:9/",
                       QUELLOR_SIGNING_SECRET="Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya")
    # The bare program ends by itself right after its first frame; the program
    # is closed as a player closes it (the desktop's close), right after its
    # own. At double scale both windows are twice the size in the server's
    # pixels.
    double = (1430, 1018)

    def launch(name, program_side):
        command = [program] if program_side else [floor]
        launch_env = program_env if program_side else env
        if name == "frame":
            return watch_once(watch, command, launch_env)
        mode = "--close" if program_side else "--wait"
        if name == "whole":
            return watch_once(watch, command, launch_env, mode)
        if name == "double":
            return watch_once(watch, command, dict(launch_env, GDK_SCALE="2"), mode, double)
        # Memory after a second on the screen: later draws may add to it.
        if name == "settled":
            return watch_once(watch, command, launch_env, mode, settle_ms=1000)
        return watch_once(watch, command, dict(launch_env, GDK_SCALE="2"), mode, double, settle_ms=1000)

    names = ("frame", "whole", "double", "settled", "settled double")
    for name in names:
        launch(name, False)
        launch(name, True)
    figures = {(name, side): [] for name in names for side in (False, True)}
    for _ in range(runs):
        for name in names:
            for side in (False, True):
                figures[(name, side)].append(launch(name, side))

    def median(name, side, field):
        return statistics.median(row[field] for row in figures[(name, side)])

    def peak(name, side):
        return max(row[1] for row in figures[(name, side)])

    print(f"quellor-detector beside the minimal GTK 3 program (the floor), as the X server sees them,"
          f" median of {runs}:")
    print("                                        floor   quellor-detector   ratio   goal")
    rows = (
        ("launch to first frame (ms)", "frame", 0, "<= 1.10"),
        ("start to exit (ms)", "whole", 3, "<= 1.10"),
        ("processor time to first frame (ms)", "frame", 2, ""),
        ("processor time, whole run (ms)", "whole", 2, ""),
        ("GDK_SCALE=2: launch to first frame (ms)", "double", 0, ""),
        ("GDK_SCALE=2: start to exit (ms)", "double", 3, ""),
    )
    for label, name, field, goal in rows:
        floor_figure = median(name, False, field)
        program_figure = median(name, True, field)
        print(f"  {label:40s} {floor_figure:7.1f}   {program_figure:7.1f}          {program_figure / floor_figure:5.2f}"
              f"   {goal}")
    print(f"  fastest first frame (ms): floor {min(row[0] for row in figures[('frame', False)]):.1f},"
          f" quellor-detector {min(row[0] for row in figures[('frame', True)]):.1f}")
    print(f"peak resident memory of the whole run (MB): floor {peak('whole', False):.1f}, quellor-detector"
          f" {peak('whole', True):.1f}; at GDK_SCALE=2 floor {peak('double', False):.1f}, quellor-detector"
          f" {peak('double', True):.1f}   (goal < 40)")
    print(f"  closed after a second on the screen: quellor-detector {peak('settled', True):.1f},"
          f" at GDK_SCALE=2 {peak('settled double', True):.1f}")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    for tool in ("Xvfb", "xcompmgr"):
        if shutil.which(tool) is None:
            raise SystemExit(f"missing {tool} (tools/deps.sh test installs it)")
    probe = os.path.join(build, "bench/platform/quellor_launch_probe")
    floor = os.path.join(build, "bench/platform/gtk_floor_probe")
    main_window = os.path.join(build, "bench/app/main_window_probe")
    push = os.path.join(build, "bench/platform/platform_bench")

    work = tempfile.mkdtemp()
    xvfb, display = start_display(work)
    compositor = None
    try:
        env = dict(os.environ, DISPLAY=display, NO_AT_BRIDGE="1", GDK_BACKEND="x11")
        compositor = subprocess.Popen(["xcompmgr"], env=env, stderr=subprocess.DEVNULL)
        time.sleep(0.3)
        # One unmeasured run each warms the page cache and the font cache.
        programs = {"floor": floor, "dialog": probe, "main": main_window}
        times = {name: [] for name in programs}
        rss = {name: [] for name in programs}
        for command in programs.values():
            run_once([command], env)
        for _ in range(runs):
            for name, command in programs.items():
                ms, peak = run_once([command], env)
                times[name].append(ms)
                rss[name].append(peak)
        floor_median = statistics.median(times["floor"])
        print(f"launch to first frame, median of {runs} (ms):")
        print(f"  minimal GTK 3 program (floor): {floor_median:7.1f}   min {min(times['floor']):.1f}")
        for name, label in (("dialog", "framework dialog:             "), ("main", "main window (CBgDlg, skin):   ")):
            median = statistics.median(times[name])
            print(f"  {label} {median:7.1f}   min {min(times[name]):.1f}"
                  f"   ratio to the floor {median / floor_median:.2f}   (goal <= 1.20)")
        print(f"peak resident memory (MB): floor {max(rss['floor']):.1f}, framework dialog {max(rss['dialog']):.1f},"
              f" main window {max(rss['main']):.1f}   (goal < 40)")
        compare_program(build, floor, runs, env)
        print("push of one 715 x 509 surface:")
        result = subprocess.run([push, "--benchmark_filter=Push", "--benchmark_min_time=0.5"], env=env,
                                capture_output=True, text=True, timeout=120)
        cpu = {}
        for line in result.stdout.splitlines():
            if line.startswith("BM_"):
                print("  " + line)
                fields = line.split()
                cpu[fields[0]] = float(fields[3])
        if cpu.get("BM_PushSurfaceGtkFloor"):
            print(f"  processor time of a push, framework / bare GTK: "
                  f"{cpu['BM_PushSurfaceGtk'] / cpu['BM_PushSurfaceGtkFloor']:.2f}   (goal <= 1.20)")
        if shutil.which("valgrind") is not None:
            compare_instructions(build, floor, env, work)
    finally:
        stop_processes(compositor, xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
