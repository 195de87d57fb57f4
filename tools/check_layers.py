#!/usr/bin/env python3
"""Checks that the includes of platform/, ui/ and detect/ run one way.

Every file of those folders belongs to one layer of LAYERS, lowest first; a
file includes headers of its own layer and of the layers below it, never of
one above. The window framework's order:

  window record -> window system -> windows -> dialogs -> application

with what they all use below them (geometry, messages, the backend
interface, the description of a window for assistive technology), the
backends beside the window system (they deliver input to it and know
nothing of the windows above), and the programs' entry, which installs a
backend and runs the application, above everything. The translucent
window kit stands on the dialogs; the drawing layer under it needs only the
framework's base. Detection is apart: it includes nothing of the window
framework or the kit.

The folders of one system (PRIVATE_FOLDERS) are more than a layer: their
headers are included only by the same folder and by the entry.

Usage: check_layers.py SOURCE_DIR [FILE...]
Without files, every source file of platform/, ui/ and detect/. Prints each
include that breaks the order with its file and line, and exits 1 when there
is one.
"""
import fnmatch
import os
import re
import sys

# (layer, patterns), lowest first. A pattern names files by glob, a folder
# by its path and "/"; the most specific pattern that matches a file decides.
LAYERS = [
    ("native helpers", ["native/"]),
    ("detection", ["detect/"]),
    ("framework base", [
        "platform/Accessibility.h", "platform/AccessibleText.cpp", "platform/Backend.h", "platform/Clipboard.h",
        "platform/FdWatch.h", "platform/Geometry.h", "platform/Messages.h", "platform/PixelBuffer.*",
        "platform/PopupMenu.h", "platform/Shell.h", "platform/TimerQueue.*", "platform/Utf8.*",
        "platform/WindowStyles.h", "platform/WorkerThread.h", "platform/linux/",
    ]),
    ("drawing layer", [
        "ui/DrawingTypes.h", "ui/Font.h", "ui/Graphics.h", "ui/Image.*", "ui/ImageImpl.h", "ui/OutlineWatch.*", "ui/PackedPixels.*",
        "ui/PngEncoder.h", "ui/SolidBrush.h", "ui/StringFormat.h", "ui/cairo/", "ui/gdiplus/",
    ]),
    ("window record", ["platform/WindowData.h"]),
    ("window system", [
        "platform/Accessibility.cpp", "platform/DefaultProcessing.cpp", "platform/InputRouter.*",
        "platform/Shell.cpp", "platform/WindowSystem.*", "platform/WorkerThread.cpp",
    ]),
    ("backends", ["platform/gtk/", "platform/headless/", "platform/win32/"]),
    ("windows", ["platform/Wnd.*", "platform/WndAccessible.cpp"]),
    ("dialog tables", ["platform/DialogTemplate.h", "platform/DialogUnits.*", "platform/EventSink.*"]),
    ("dialogs", ["platform/Dialog.*"]),
    ("translucent window kit", ["ui/"]),
    ("application", ["platform/WinApp.*"]),
    ("entry", ["platform/entry/", "platform/headless/HeadlessDriver.*"]),
]
PRIVATE_FOLDERS = [
    "platform/gtk/", "platform/headless/", "platform/win32/", "platform/entry/", "ui/cairo/", "ui/gdiplus/",
    "detect/linux/", "detect/windows/",
]
# What else a layer's files may include: the kit draws the program's
# resources.
OTHER_AREAS = {"translucent window kit": ["res/"], "drawing layer": ["res/"]}
CHECKED = ("platform", "ui", "detect")
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rank_of(path):
    """(index, name) of the file's layer, or None."""
    best = None
    for index, (name, patterns) in enumerate(LAYERS):
        for pattern in patterns:
            if pattern.endswith("/"):
                hit = path.startswith(pattern)
            else:
                hit = fnmatch.fnmatchcase(path, pattern)
            if hit and (best is None or len(pattern) > best[0]):
                best = (len(pattern), index, name)
    return None if best is None else (best[1], best[2])


def private_folder(path):
    for folder in PRIVATE_FOLDERS:
        if path.startswith(folder):
            return folder
    return None


def resolve(root, including, name):
    """The tree path a quoted include names: from the root, or beside the
    including file; None for a file outside the tree (a generated one)."""
    for base in ("", os.path.dirname(including)):
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def breaches(root, path):
    found = []
    own = rank_of(path)
    if own is None:
        return [f"{path}:1: belongs to no layer: give it its place in LAYERS (tools/check_layers.py)"]
    own_folder = private_folder(path)
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
        lines = file.read().split("\n")
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        included = resolve(root, path, match.group(1))
        if included is None or included == path:
            continue
        where = f"{path}:{number}: includes {included}"
        if not included.startswith(tuple(f"{area}/" for area in CHECKED + ("native",))):
            allowed = OTHER_AREAS.get(own[1], [])
            if not included.startswith(tuple(allowed)):
                found.append(f"{where}, which the {own[1]} may not use")
            continue
        theirs = rank_of(included)
        if theirs is None:
            continue  # reported as a file of its own
        folder = private_folder(included)
        if folder and folder != own_folder and own[1] != "entry":
            found.append(f"{where}, a header of {folder} (only its own files and the entry include those)")
        elif theirs[0] > own[0]:
            found.append(f"{where} ({theirs[1]}), above its own layer ({own[1]})")
        elif own[1] == "detection" and not included.startswith(("detect/", "native/")):
            found.append(f"{where}: detection includes nothing of the window framework or the kit")
    return found


def source_files(root):
    for top in CHECKED:
        for folder, folders, files in os.walk(os.path.join(root, top)):
            folders.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-6], file=sys.stderr)
        return 2
    root = argv[1]
    paths = [os.path.relpath(os.path.abspath(p), root).replace(os.sep, "/") for p in argv[2:]] or list(
        source_files(root))
    found = [breach for path in paths for breach in breaches(root, path)]
    for breach in found:
        print(breach)
    if found:
        print(f"{len(found)} include(s) against the layers' order (tools/check_layers.py says the order)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
