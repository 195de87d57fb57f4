#!/usr/bin/env python3
"""Checks that the program's GUI-side headers name no system's library.

Every header of platform/, ui/, res/, submit/ and app/ includes only the C++
standard library, JsonCpp (the report's type) and our own headers, so that
each compiles for every system the program is built for: no cairo, pango,
GTK, GDK or GLib, no POSIX header (unistd.h, sys/*, poll.h ...). The
folders of one system's backend are the exception (BACKEND_FOLDERS): their
headers are included only by their own files and their tests, and no other
header includes them. A Windows folder's *Native.h may include the SDK
(tools/check_windows_headers.py keeps that rule).
tools/windows/check_headers.sh compiles the same headers for Windows; this
is its quick stand-in on Linux.

Usage: check_portable_headers.py SOURCE_DIR
Prints each breach and exits 1 when there is one.
"""
import os
import re
import sys

FOLDERS = ("platform", "ui", "res", "submit", "app")
# Folders of one system's backend, with why.
BACKEND_FOLDERS = {
    "platform/gtk": "the GTK 3 backend",
    "platform/headless": "the headless backend, for tests and pictures without a display",
    "platform/linux": "Linux services below the GTK backend: the session bus",
    "platform/entry/linux": "the programs' entry on Linux, above the framework",
    "app/linux": "the little the Linux programs need of their system",
    "ui/cairo": "the drawing layer on cairo and pango",
    "submit/browser/linux": "the browser helper process",
    "submit/browser/webkit": "the helper's WebKitGTK engine",
}
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono cmath compare complex concepts condition_variable
coroutine deque exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory memory_resource
mutex new numbers numeric optional ostream queue random ranges ratio regex scoped_allocator semaphore set
shared_mutex source_location span sstream stack stdexcept stop_token streambuf string string_view syncstream
system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
vector version cassert cctype cerrno cfenv cfloat cinttypes climits clocale csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())
ALLOWED_PREFIXES = ("json/",)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def backend_folder(path):
    for folder in BACKEND_FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def is_windows_native(path):
    parts = path.split("/")
    return ("windows" in parts or "win32" in parts) and path.endswith("Native.h")


def breaches(root):
    found = []
    for top in FOLDERS:
        for folder, folders, files in os.walk(os.path.join(root, top)):
            folders.sort()
            for name in sorted(files):
                if not name.endswith(".h"):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if backend_folder(path) or is_windows_native(path):
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
                    text = file.read()
                for kind, included in INCLUDE.findall(text):
                    if kind == "<":
                        if included in STANDARD or included.startswith(ALLOWED_PREFIXES):
                            continue
                        found.append(f"{path}: includes <{included}>, which not every system has")
                    else:
                        owner = backend_folder(included)
                        if owner:
                            found.append(f"{path}: includes \"{included}\", a header of {BACKEND_FOLDERS[owner]}")
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    found = breaches(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
