#!/usr/bin/env python3
"""Launch-to-first-frame and peak memory of a framework dialog and of the
program's main window next to the minimal GTK 3 program that shows a frame
of the dialog's size, and the GTK push time, on a virtual X display with a
compositor that this script starts and stops.

Then the program itself: quellor-detector's main window next to the minimal
GTK 3 program, both timed by the X server's view (bench/app's watch: from
the start of the process to the first damage that leaves the window's centre
drawn), with their peak resident memory.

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


def watch_once(watch, command, env):
    result = subprocess.run([watch, "715", "509", *command], env=env, capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise SystemExit(f"{command[0]}: {result.stderr.strip()}")
    ms, kb, cpu_ms = result.stdout.split()
    return float(ms), int(kb) / 1024.0, float(cpu_ms)


def compare_program(build, floor, runs, env):
    watch = os.path.join(build, "bench/app/quellor_first_frame_watch")
    program = os.path.join(build, "app/quellor-detector")
    # Settings that pass the check; nothing is sent before the start button.
    program_env = dict(env, QUELLOR_SITE_ROOT="http://127.0.0.1:9/",
                       QUELLOR_SIGNING_SECRET="Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya")
    watch_once(watch, [floor], env)
    watch_once(watch, [program], program_env)
    floor_times, program_times, floor_rss, program_rss, floor_cpu, program_cpu = [], [], [], [], [], []
    for _ in range(runs):
        ms, mb, cpu = watch_once(watch, [floor], env)
        floor_times.append(ms)
        floor_rss.append(mb)
        floor_cpu.append(cpu)
        ms, mb, cpu = watch_once(watch, [program], program_env)
        program_times.append(ms)
        program_rss.append(mb)
        program_cpu.append(cpu)
    floor_median = statistics.median(floor_times)
    program_median = statistics.median(program_times)
    print(f"quellor-detector, launch to first frame as the X server sees it, median of {runs} (ms):")
    print(f"  minimal GTK 3 program (floor): {floor_median:7.1f}   min {min(floor_times):.1f}")
    print(f"  quellor-detector main window:  {program_median:7.1f}   min {min(program_times):.1f}")
    print(f"  ratio to the floor:            {program_median / floor_median:7.2f}   (goal <= 1.20)")
    # Processor time is steadier than wall time on a shared machine.
    print(f"processor time to the first frame, median (ms): floor {statistics.median(floor_cpu):.1f}, "
          f"quellor-detector {statistics.median(program_cpu):.1f}, ratio "
          f"{statistics.median(program_cpu) / statistics.median(floor_cpu):.2f}")
    print(f"peak resident memory (MB): floor {max(floor_rss):.1f}, quellor-detector {max(program_rss):.1f}"
          f"   (goal < 40)")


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
    finally:
        stop_processes(compositor, xvfb)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
