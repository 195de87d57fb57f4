#!/usr/bin/env python3
"""Installs a Windows installer of ours silently under Wine, checks what it
left, uninstalls silently and checks that nothing is left.

    test_installer.py INSTALLER --product NAME --version A.B.C.D
                      --program-files FOLDER --uninstall-key KEY
                      --file NAME=BUILT ... [--probe PROBE]
                      [--other INSTALLER --other-program-files FOLDER
                       --other-uninstall-key KEY] -- WINE [WINE ARGS...]

WINEPREFIX must be set. FOLDER is the Program Files folder the installer's
architecture installs into ("Program Files" for 64-bit programs under a
64-bit prefix, "Program Files (x86)" for 32-bit ones), KEY the registry key
its uninstall entry lands in (a 32-bit installer's under WOW6432Node in a
64-bit prefix). Every --file is a file the installer must put into the
install folder, byte-identical to the built one. The program the Start-menu
shortcut names is started too (on the headless backend, no window shown),
with good settings and a bad one.

With --probe (tests/windows/OutsideProbeNative.cpp, built for the
prefix): while the program runs, neither the installer nor the uninstaller
changes anything; in silent mode they end with a non-zero status.

With --other (the installer of the other width): installing either over the
other replaces it, whichever came first; one entry, one folder, one
shortcut; the last uninstall leaves nothing of either.
"""

import argparse
import glob
import os
import struct
import subprocess
import sys
import tempfile
import time

INSTALL_KEY = "Quellor"
# The uninstaller copies itself to the temporary folder, starts the copy and
# returns; the copy removes the files while the test waits.
UNINSTALL_WAIT_SECONDS = 60
GOOD_SECRET = "Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya"
# The status installer and uninstaller end with when the program runs.
EXIT_PROGRAM_RUNNING = 2


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Prefix:
    """The Wine prefix and the loader the programs run with."""

    def __init__(self, wine):
        self.wine = wine
        self.last_output = ""
        self.drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
        self.shortcut_folder = os.path.join(self.drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu",
                                            "Programs")

    def run(self, *args, environment=None):
        """The program's exit status. Its output goes to a file, not a pipe:
        a Wine process that a program starts (its desktop, on the first
        window) inherits the output and would hold a pipe open."""
        with tempfile.TemporaryFile() as output:
            result = subprocess.run(self.wine + list(args), stdin=subprocess.DEVNULL, stdout=output,
                                    stderr=subprocess.STDOUT, timeout=120, env=environment)
            if result.returncode != 0:
                output.seek(0)
                self.last_output = output.read().decode(errors="replace")
        return result.returncode

    def start(self, *args, environment=None):
        return subprocess.Popen(self.wine + list(args), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=environment)

    def registry_values(self, key):
        """The key's values as {name: text or number}, or None without the key."""
        with tempfile.TemporaryDirectory() as folder:
            exported = os.path.join(folder, "entry.reg")
            if self.run("reg", "export", key, exported, "/y") != 0:
                return None
            with open(exported, "rb") as f:
                text = f.read().decode("utf-16")
        values = {}
        for line in text.splitlines():
            if line.startswith('"') and '"="' in line:
                name, _, value = line.partition("=")
                values[name.strip('"')] = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            elif line.startswith('"') and "=dword:" in line:
                name, _, value = line.partition("=dword:")
                values[name.strip('"')] = int(value, 16)
        return values

    def uninstaller_copies_running(self):
        """Whether an uninstaller's copy in the temporary folder (~nsu*.tmp)
        of this prefix still runs."""
        prefix = os.environ["WINEPREFIX"].encode()
        for proc in glob.glob("/proc/[0-9]*"):
            try:
                with open(proc + "/cmdline", "rb") as f:
                    command = f.read()
                with open(proc + "/environ", "rb") as f:
                    environment = f.read().split(b"\0")
            except OSError:
                continue
            if b"~nsu" in command and b"WINEPREFIX=" + prefix in environment:
                return True
        return False


def shortcut_target(path):
    """The local path a shell link (.lnk) points at: LinkInfo's
    LocalBasePath followed by its CommonPathSuffix ([MS-SHLLINK] 2.3)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise Failure(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x1:  # HasLinkTargetIDList
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if not flags & 0x2:  # HasLinkInfo
        raise Failure(f"{path}: the link names no local path")
    base_offset, suffix_offset = struct.unpack_from("<I", data, offset + 16)[0], \
        struct.unpack_from("<I", data, offset + 24)[0]

    def c_string(at):
        end = data.index(b"\0", at)
        return data[at:end].decode("mbcs" if os.name == "nt" else "latin-1")

    return c_string(offset + base_offset) + c_string(offset + suffix_offset)


class Installation:
    """Where one installer puts the product, and what is there now."""

    def __init__(self, prefix, installer, product, program_files, uninstall_key, probe=None):
        self.prefix = prefix
        self.probe = probe
        self.installer = installer
        self.product = product
        self.folder = os.path.join(prefix.drive_c, program_files, INSTALL_KEY)
        self.windows_folder = "C:\\" + program_files + "\\" + INSTALL_KEY
        self.key = uninstall_key
        self.shortcut = os.path.join(prefix.shortcut_folder, product + ".lnk")
        self.name = os.path.basename(installer)

    def install(self):
        return self.prefix.run(self.installer, "/S")

    def uninstall(self, in_place=False):
        """The silent uninstall as the programs list runs it; in place
        (_?=), the uninstaller does the work itself and its status is the
        outcome's."""
        uninstaller = self.windows_folder + "\\uninstall.exe"
        if in_place:
            # "_?=" takes the rest of the command line as it is, which Wine
            # would quote for a folder with a space; the probe passes it on.
            return self.prefix.run(self.probe, "run", f'"{uninstaller}" /S _?={self.windows_folder}')
        status = self.prefix.run(uninstaller, "/S")
        deadline = time.monotonic() + UNINSTALL_WAIT_SECONDS
        while self.prefix.uninstaller_copies_running() and time.monotonic() < deadline:
            time.sleep(0.2)
        check(not self.prefix.uninstaller_copies_running(), f"{self.name}: the uninstaller never ended")
        return status

    def entry(self):
        return self.prefix.registry_values(self.key)

    def state(self):
        """Everything an install or uninstall changes: the folder's files
        (sizes and times), the entry and the shortcut."""
        files = {}
        if os.path.isdir(self.folder):
            for name in sorted(os.listdir(self.folder)):
                info = os.stat(os.path.join(self.folder, name))
                files[name] = (info.st_size, info.st_mtime_ns)
        shortcut = None
        if os.path.exists(self.shortcut):
            with open(self.shortcut, "rb") as f:
                shortcut = f.read()
        return files, self.entry(), shortcut

    def check_installed(self, version, built_files, wine):
        for name, built in built_files:
            installed = os.path.join(self.folder, name)
            check(os.path.isfile(installed), f"{self.name}: {name} was not installed")
            with open(installed, "rb") as a, open(built, "rb") as b:
                check(a.read() == b.read(), f"{self.name}: the installed {name} differs from the built one")
        check(os.path.isfile(os.path.join(self.folder, "uninstall.exe")), f"{self.name}: no uninstaller")

        check(os.path.isfile(self.shortcut), f"{self.name}: no Start-menu shortcut {self.product}.lnk")
        target = shortcut_target(self.shortcut)
        expected = self.windows_folder + "\\quellor-detector.exe"
        check(target.lower() == expected.lower(), f"{self.name}: the shortcut starts {target}, not {expected}")

        entry = self.entry()
        check(entry is not None, f"{self.name}: no uninstall entry at {self.key}")
        size = sum(os.path.getsize(os.path.join(self.folder, name)) for name in os.listdir(self.folder))
        for name, value in (("DisplayName", self.product),
                            ("DisplayVersion", version),
                            ("Publisher", "Quellor"),
                            ("DisplayIcon", expected + ",0"),
                            ("InstallLocation", self.windows_folder),
                            ("UninstallString", f'"{self.windows_folder}\\uninstall.exe"'),
                            ("QuietUninstallString", f'"{self.windows_folder}\\uninstall.exe" /S')):
            check(entry.get(name) == value, f"{self.name}: uninstall entry {name} is {entry.get(name)!r}, not {value!r}")
        # In KiB, as the programs list shows it.
        check(isinstance(entry.get("EstimatedSize"), int) and abs(entry["EstimatedSize"] - size / 1024) <= 1,
              f"{self.name}: EstimatedSize is {entry.get('EstimatedSize')!r}, the files have {size / 1024:.1f} KiB")
        return target

    def check_gone(self):
        left = os.listdir(self.folder) if os.path.exists(self.folder) else []
        check(not os.path.exists(self.folder), f"{self.name}: {self.folder} is left: {left}")
        check(self.entry() is None, f"{self.name}: the uninstall entry is left")


def run_headless(prefix, program, secret):
    """The program on the headless backend (no window shows) with a site
    root nothing listens on: good settings end it with 0 once its main
    window gives up, a bad one with 2."""
    environment = dict(os.environ, QUELLOR_BACKEND="headless",
                       QUELLOR_SITE_ROOT="http://127.0.0.1:9/", QUELLOR_SIGNING_SECRET=secret)
    return prefix.run(program, environment=environment)


class RunningProgram:
    """The program on its real backend (Wine's null display driver shows
    nothing), running until the test closes its window as the desktop
    would."""

    def __init__(self, prefix, probe, program, product):
        self.prefix, self.probe, self.product = prefix, probe, product
        environment = dict(os.environ, QUELLOR_SITE_ROOT="http://127.0.0.1:9/", QUELLOR_SIGNING_SECRET=GOOD_SECRET)
        environment.pop("QUELLOR_BACKEND", None)
        self.process = prefix.start(program, environment=environment)
        # Its mutex is there before its first window.
        check(prefix.run(probe, "wait-window", product, "60") == 0,
              f"the program's window never came: {prefix.last_output}")

    def close(self):
        check(self.prefix.run(self.probe, "close-window", self.product, "30") == 0, "the program's window stays")
        check(self.process.wait(timeout=60) == 0, "the program did not end with 0")


def check_running_copy_blocks(prefix, installation, probe, program, installed):
    """Neither installer nor uninstaller changes anything while the
    program runs; silent, they end with EXIT_PROGRAM_RUNNING."""
    before = installation.state()
    running = RunningProgram(prefix, probe, program, installation.product)
    try:
        status = installation.install()
        check(status == EXIT_PROGRAM_RUNNING,
              f"{installation.name}: a silent install beside the running program ended with {status}")
        check(installation.state() == before, f"{installation.name}: the install beside the running program changed things")
        if installed:
            status = installation.uninstall(in_place=True)
            check(status == EXIT_PROGRAM_RUNNING,
                  f"{installation.name}: a silent uninstall beside the running program ended with {status}")
            check(installation.state() == before,
                  f"{installation.name}: the uninstall beside the running program changed things")
            installation.uninstall()
            check(installation.state() == before,
                  f"{installation.name}: the programs list's uninstall beside the running program changed things")
    finally:
        running.close()
    print(f"{installation.name}: beside the running program, "
          f"{'install and uninstall' if installed else 'install'} refused ({EXIT_PROGRAM_RUNNING}), nothing changed")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("installer")
    parser.add_argument("--product", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--program-files", required=True)
    parser.add_argument("--uninstall-key", required=True)
    parser.add_argument("--file", action="append", default=[])
    parser.add_argument("--probe")
    parser.add_argument("--other")
    parser.add_argument("--other-program-files")
    parser.add_argument("--other-uninstall-key")
    parser.add_argument("wine", nargs="+")
    options = parser.parse_args()
    prefix = Prefix(options.wine)
    built_files = [entry.partition("=")[::2] for entry in options.file]
    built_program = dict(built_files)["quellor-detector.exe"]

    this = Installation(prefix, options.installer, options.product, options.program_files, options.uninstall_key,
                        options.probe)
    check(this.state() == ({}, None, None), f"{this.folder}, its entry or the shortcut exists before the install")

    if options.probe:
        check_running_copy_blocks(prefix, this, options.probe, built_program, installed=False)

    check(this.install() == 0, f"{this.name}: the silent install failed")
    target = this.check_installed(options.version, built_files, prefix.wine)
    # What the shortcut starts is the program itself: it checks its settings.
    check(run_headless(prefix, target, GOOD_SECRET) == 0, "the shortcut's program did not run to its end")
    check(run_headless(prefix, target, GOOD_SECRET[1:]) == 2, "the shortcut's program took a bad setting")

    if options.probe:
        check_running_copy_blocks(prefix, this, options.probe, target, installed=True)

    if options.other:
        other = Installation(prefix, options.other, options.product, options.other_program_files,
                             options.other_uninstall_key)
        for new, old in ((other, this), (this, other)):
            check(new.install() == 0, f"{new.name} over {old.name}: the silent install failed")
            old.check_gone()
            target = shortcut_target(new.shortcut)
            check(target.lower() == (new.windows_folder + "\\quellor-detector.exe").lower(),
                  f"{new.name} over {old.name}: the shortcut starts {target}")
            check(new.entry() is not None, f"{new.name} over {old.name}: no uninstall entry")
            shortcuts = [name for name in os.listdir(prefix.shortcut_folder) if name.startswith(options.product)]
            check(shortcuts == [options.product + ".lnk"], f"{new.name} over {old.name}: shortcuts {shortcuts}")
            print(f"{new.name} over {old.name}: replaced it (one entry, one folder, one shortcut)")

    check(this.uninstall() == 0, f"{this.name}: the silent uninstall failed")
    this.check_gone()
    check(not os.path.exists(this.shortcut), f"{this.name}: the uninstaller left the shortcut")
    print(f"{this.name}: installed, checked and removed")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
