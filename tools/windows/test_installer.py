#!/usr/bin/env python3
"""Installs a Windows installer of ours silently under Wine, checks what it
left, uninstalls silently and checks that nothing is left.

    test_installer.py INSTALLER --product NAME --version A.B.C.D
                      --program-files FOLDER
                      --file NAME=BUILT ... -- WINE [WINE ARGS...]

WINEPREFIX must be set. FOLDER is the Program Files folder the installer's
architecture installs into ("Program Files" for 64-bit programs under a
64-bit prefix, "Program Files (x86)" for 32-bit ones). Every --file is a
file the installer must put into the install folder, byte-identical to the
built one. The program the Start-menu shortcut names is started too (on
the headless backend, no window shown), with good settings and a bad one.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import time

INSTALL_KEY = "Quellor"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + INSTALL_KEY
# The uninstaller copies itself to the temporary folder, starts the copy and
# returns; the copy removes the files while the test waits.
UNINSTALL_WAIT_SECONDS = 60


class Failure(Exception):
    pass


def run(wine, *args, environment=None):
    result = subprocess.run(wine + list(args), stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=120, env=environment)
    return result.returncode


def run_headless(wine, program, secret):
    """The program on the headless backend (no window shows) with a site
    root nothing listens on: good settings end it with 0 once its main
    window gives up, a bad one with 2."""
    environment = dict(os.environ, QUELLOR_BACKEND="headless",
                       QUELLOR_SITE_ROOT="http://127.0.0.1:9/", QUELLOR_SIGNING_SECRET=secret)
    return run(wine, program, environment=environment)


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


def uninstall_entry(wine):
    """The uninstall key's values as {name: text}, or None without the key."""
    with tempfile.TemporaryDirectory() as folder:
        exported = os.path.join(folder, "entry.reg")
        if run(wine, "reg", "export", UNINSTALL_KEY, exported, "/y") != 0:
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


def check(condition, message):
    if not condition:
        raise Failure(message)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("installer")
    parser.add_argument("--product", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--program-files", required=True)
    parser.add_argument("--file", action="append", default=[])
    parser.add_argument("wine", nargs="+")
    options = parser.parse_args()
    wine = options.wine

    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    install_dir = os.path.join(drive_c, options.program_files, INSTALL_KEY)
    windows_install_dir = "C:\\" + options.program_files + "\\" + INSTALL_KEY
    shortcut = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu",
                            "Programs", options.product + ".lnk")
    check(not os.path.exists(install_dir), f"{install_dir} exists before the install")

    check(run(wine, options.installer, "/S") == 0, "the silent install failed")

    for entry in options.file:
        name, _, built = entry.partition("=")
        installed = os.path.join(install_dir, name)
        check(os.path.isfile(installed), f"{name} was not installed")
        with open(installed, "rb") as a, open(built, "rb") as b:
            check(a.read() == b.read(), f"the installed {name} differs from the built one")
    check(os.path.isfile(os.path.join(install_dir, "uninstall.exe")), "no uninstaller")

    check(os.path.isfile(shortcut), f"no Start-menu shortcut {options.product}.lnk")
    target = shortcut_target(shortcut)
    expected = windows_install_dir + "\\quellor-detector.exe"
    check(target.lower() == expected.lower(), f"the shortcut starts {target}, not {expected}")
    # What the shortcut starts is the program itself: it checks its settings.
    good_secret = "Qx7Lm2Vb9Tr4Ws1Kd8Hn3Jf6Pg0Zc5Ya"
    check(run_headless(wine, target, good_secret) == 0, "the shortcut's program did not run to its end")
    check(run_headless(wine, target, good_secret[1:]) == 2, "the shortcut's program took a bad setting")

    entry = uninstall_entry(wine)
    check(entry is not None, "no uninstall entry in the registry")
    for name, value in (("DisplayName", options.product),
                        ("DisplayVersion", options.version),
                        ("InstallLocation", windows_install_dir),
                        ("UninstallString", f'"{windows_install_dir}\\uninstall.exe"')):
        check(entry.get(name) == value, f"uninstall entry {name} is {entry.get(name)!r}, not {value!r}")

    check(run(wine, windows_install_dir + "\\uninstall.exe", "/S") == 0, "the silent uninstall failed")
    deadline = time.monotonic() + UNINSTALL_WAIT_SECONDS
    while os.path.exists(install_dir) and time.monotonic() < deadline:
        time.sleep(0.2)
    left = os.listdir(install_dir) if os.path.exists(install_dir) else []
    check(not os.path.exists(install_dir), f"the uninstaller left {install_dir}: {left}")
    check(not os.path.exists(shortcut), "the uninstaller left the shortcut")
    check(uninstall_entry(wine) is None, "the uninstaller left the registry entry")
    print(f"{os.path.basename(options.installer)}: installed, checked and removed")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
