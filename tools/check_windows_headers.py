#!/usr/bin/env python3
"""Checks where the Windows SDK is included.

<windows.h> defines macros over names our framework uses (SendMessage,
MessageBox, LoadCursor, WM_*, VK_*, IDOK, S_OK ...), so the SDK and our
headers never meet in one file:

  1. Only files whose names end in Native (Name.Native.h, NameNative.cpp,
     NameNativeTest.cpp) include a Windows SDK header.
  2. A file that sees the SDK, itself or through a header it includes,
     includes no header of ours but *Native.h ones.

So a *Native.h that the rest of the program includes is a plain interface of
standard types; one that carries SDK types serves native files only.

Usage: check_windows_headers.py SOURCE_DIR [FILE...]
Without files, every source file below SOURCE_DIR (build folders aside).
Prints each breach and exits 1 when there is one.
"""
import os
import re
import sys

# The headers of the Windows SDK that our files might reach for; the C
# run-time's (io.h, fcntl.h) define none of the macros and are not in it.
SDK_HEADER = re.compile(
    r"^(windows|windef|winbase|winuser|wingdi|winnt|winreg|winerror|winioctl|winsock2?|ws2tcpip|"
    r"iphlpapi|iptypes|objbase|ole2|oleauto|olectl|ocidl|oaidl|unknwn|wtypes|combaseapi|comdef|"
    r"wbemidl|wbemcli|shellapi|shlobj|shlwapi|oleacc|commctrl|commdlg|gdiplus|mshtml|mshtmdid|mshtmhst|exdisp|exdispid|urlmon|winhttp|mmsystem|"
    r"dwmapi|uxtheme|setupapi|cfgmgr32|devguid|ntddscsi|ntdddisk|d3d9|dxgi|atlbase|afx\w*)\.h$",
    re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
NATIVE_FILE = re.compile(r"Native(Test)?\.(h|cpp)$")
NATIVE_HEADER = re.compile(r"Native\.h$")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".in")
SKIPPED_FOLDERS = {".git", "docs", "images", "icons", "fixtures"}


def source_files(root):
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS and not f.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return [(kind == "<", name) for kind, name in INCLUDE.findall(file.read())]


def resolve(root, including, name):
    """The file a quoted include names: below the root, the tests' root, or
    beside the including file."""
    for base in (root, os.path.dirname(including)):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


class Checker:
    def __init__(self, root):
        self.root = root
        self.seen = {}

    def sees_sdk(self, path, trail=()):
        if path in self.seen:
            return self.seen[path]
        self.seen[path] = False  # an include cycle adds nothing
        result = False
        for system, name in includes(path):
            if system:
                result = result or bool(SDK_HEADER.match(os.path.basename(name)))
            elif path not in trail:
                target = resolve(self.root, path, name)
                if target is not None and self.sees_sdk(target, trail + (path,)):
                    result = True
        self.seen[path] = result
        return result

    def breaches(self, path):
        relative = os.path.relpath(path, self.root)
        native = bool(NATIVE_FILE.search(os.path.basename(path)))
        found = []
        for system, name in includes(path):
            if system and SDK_HEADER.match(os.path.basename(name)) and not native:
                found.append(f"{relative}: includes <{name}> but its name does not end in Native")
        if self.sees_sdk(path):
            for system, name in includes(path):
                if not system and not NATIVE_HEADER.search(name):
                    found.append(f'{relative}: sees the Windows SDK and includes "{name}", which is not a *Native.h')
        return found


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    files = [os.path.abspath(f) for f in argv[2:]] or list(source_files(root))
    checker = Checker(root)
    found = [breach for path in files for breach in checker.breaches(path)]
    for breach in found:
        print(breach)
    print(f"{len(files)} files checked, {len(found)} breaches of the Windows header rule")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
