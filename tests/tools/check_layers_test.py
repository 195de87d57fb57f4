#!/usr/bin/env python3
"""tools/check_layers.py on small trees of its own: each include that runs
against the layers' order is reported with its file and line, and a tree
that keeps the order passes."""

import os
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE_DIR, "tools", "check_layers.py")

# Headers every case may include; each case adds one file, the one looked at.
BASE = {
    "platform/Messages.h": "",
    "platform/WindowData.h": '#include "platform/Messages.h"\n',
    "platform/WindowSystem.h": '#include "platform/WindowData.h"\n',
    "platform/Wnd.h": '#include "platform/WindowData.h"\n',
    "platform/WinApp.h": '#include "platform/Wnd.h"\n',
    "platform/gtk/GtkBackend.h": "",
    "ui/Image.h": "",
    "detect/Variant.h": "",
}

CASES = [
    # (file, its text, what the checker must print; None: it passes)
    ("platform/WindowSystem.cpp", '#include "platform/WindowSystem.h"\n\n#include "platform/Wnd.h"\n',
     "platform/WindowSystem.cpp:3: includes platform/Wnd.h (windows), above its own layer (window system)"),
    ("platform/Wnd.cpp", '// A comment.\n#include "platform/WinApp.h"\n',
     "platform/Wnd.cpp:2: includes platform/WinApp.h (application), above its own layer (windows)"),
    ("platform/Dialog.cpp", '#include "platform/gtk/GtkBackend.h"\n',
     "platform/Dialog.cpp:1: includes platform/gtk/GtkBackend.h, a header of platform/gtk/"),
    ("ui/cairo/Image.cpp", '#include "platform/WindowSystem.h"\n',
     "ui/cairo/Image.cpp:1: includes platform/WindowSystem.h (window system), above its own layer (drawing layer)"),
    ("detect/linux/CpuProbe.cpp", '#include "ui/Image.h"\n',
     "detect/linux/CpuProbe.cpp:1: includes ui/Image.h (drawing layer), above its own layer (detection)"),
    ("platform/Gadget.cpp", '#include "platform/Messages.h"\n', "platform/Gadget.cpp:1: belongs to no layer"),
    ("platform/entry/linux/AppMain.cpp", '#include "platform/WinApp.h"\n#include "platform/gtk/GtkBackend.h"\n', None),
    ("platform/Wnd.cpp", '#include "platform/Wnd.h"\n#include "platform/WindowSystem.h"\n', None),
]


class CheckLayersTest(unittest.TestCase):
    def test_each_breach_is_reported_by_file_and_line(self):
        for path, text, expected in CASES:
            with self.subTest(path=path, expected=expected), tempfile.TemporaryDirectory() as root:
                for name, content in {**BASE, path: text}.items():
                    os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                    with open(os.path.join(root, name), "w") as file:
                        file.write(content)
                result = subprocess.run([sys.executable, SCRIPT, root, os.path.join(root, path)],
                                        capture_output=True, text=True)
                if expected is None:
                    self.assertEqual((result.returncode, result.stdout), (0, ""))
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(expected, result.stdout)


if __name__ == "__main__":
    unittest.main()
