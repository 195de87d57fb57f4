#!/usr/bin/env python3
"""quellor-detector as a process on the headless twin (QUELLOR_BACKEND=headless).

A missing or malformed setting ends the program with status 2 and one line
on standard error that names the setting; the value is printed nowhere and
nothing reaches the site root. With good settings the program runs its main
window (which, without scripted input, the twin gives up at once) and ends
with 0 through the application object. No run writes a file.

Usage: detector_process_test.py PROGRAM ROOT_BUILT_IN SECRET_BUILT_IN [RUNNER...]
(the two 1 when the build carries that setting: its "missing" cases cannot
happen then). RUNNER, when given, starts the program (Wine for the Windows
build).
"""
import os
import socket
import subprocess
import sys
import tempfile

GOOD_SECRET = "Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya"


def main():
    program = os.path.abspath(sys.argv[1])
    root_built_in, secret_built_in = sys.argv[2] == "1", sys.argv[3] == "1"
    runner = sys.argv[4:]
    failed = 0

    # The site root points at a listener that must never see a connection.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    listener.setblocking(False)
    root = "http://127.0.0.1:%d/" % listener.getsockname()[1]

    # (what, environment, exit status, setting named, value never printed)
    cases = [
        ("malformed root", {"QUELLOR_SITE_ROOT": "ftp://files.example/", "QUELLOR_SIGNING_SECRET": GOOD_SECRET},
         2, "QUELLOR_SITE_ROOT", "ftp://files.example/"),
        ("secret pasted as the root", {"QUELLOR_SITE_ROOT": GOOD_SECRET, "QUELLOR_SIGNING_SECRET": GOOD_SECRET},
         2, "QUELLOR_SITE_ROOT", GOOD_SECRET),
        ("secret one short", {"QUELLOR_SITE_ROOT": root, "QUELLOR_SIGNING_SECRET": GOOD_SECRET[1:]},
         2, "QUELLOR_SIGNING_SECRET", GOOD_SECRET[1:]),
        ("secret with a space", {"QUELLOR_SITE_ROOT": root, "QUELLOR_SIGNING_SECRET": GOOD_SECRET[1:] + " "},
         2, "QUELLOR_SIGNING_SECRET", GOOD_SECRET[1:]),
        ("good settings", {"QUELLOR_SITE_ROOT": root, "QUELLOR_SIGNING_SECRET": GOOD_SECRET}, 0, None, GOOD_SECRET),
    ]
    if not root_built_in:
        cases.append(("no root", {"QUELLOR_SIGNING_SECRET": GOOD_SECRET}, 2, "QUELLOR_SITE_ROOT", GOOD_SECRET))
    if not secret_built_in:
        cases.append(("no secret", {"QUELLOR_SITE_ROOT": root}, 2, "QUELLOR_SIGNING_SECRET", None))

    for what, settings, status, named, value in cases:
        failures = []
        with tempfile.TemporaryDirectory() as scratch:
            home = os.path.join(scratch, "home")
            cwd = os.path.join(scratch, "cwd")
            os.mkdir(home)
            os.mkdir(cwd)
            env = {k: v for k, v in os.environ.items() if not k.startswith("QUELLOR_")}
            env.update(settings, QUELLOR_BACKEND="headless", HOME=home, TMPDIR=scratch,
                       XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=os.path.join(home, ".local/share"))
            if runner:
                # Wine finds its running server by a socket below TMPDIR; the
                # Windows program's own temporary folder is in Wine's prefix.
                env["TMPDIR"] = os.environ.get("TMPDIR", "/tmp")
            run = subprocess.run(runner + [program], env=env, cwd=cwd, capture_output=True, timeout=60,
                                 stdin=subprocess.DEVNULL)
            out, err = run.stdout.decode(errors="replace"), run.stderr.decode(errors="replace")
            if run.returncode != status:
                failures.append(f"exit status {run.returncode}, expected {status}; stderr: {err!r}")
            if named is not None and (named not in err or len(err.splitlines()) != 1):
                failures.append(f"standard error is not one line naming {named}: {err!r}")
            if named is None and err:
                failures.append(f"unexpected standard error {err!r}")
            if value is not None and (value in out or value in err):
                failures.append("the value of a setting was printed")
            written = [os.path.join(d, f) for d, _, files in os.walk(scratch) for f in files]
            if written:
                failures.append(f"files written: {written}")
        try:
            listener.accept()
            failures.append("something connected to the site root")
        except BlockingIOError:
            pass
        for failure in failures:
            print(f"FAIL ({what}): {failure}")
        failed += 1 if failures else 0

    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
