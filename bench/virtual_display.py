"""A virtual X display for the benchmarks that need one."""
import os
import subprocess
import time


def start_display(work):
    """Starts Xvfb on a free display; returns the process and the display name."""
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


def stop_processes(*processes):
    """Ends each started process (None for one that never started)."""
    for process in processes:
        if process is None:
            continue
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
