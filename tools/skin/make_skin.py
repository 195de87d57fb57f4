#!/usr/bin/env python3
"""Draws the Quellor skin: every background, button state, animation frame
and icon as SVG, then rasterises each with rsvg-convert into the PNGs that
the build embeds (res/images/, res/icons/). Every image is rasterised twice:
at its own size and at double size for double-scale displays
(res/images/2x/, same file names), both from the same vectors.

    python3 tools/skin/make_skin.py            # regenerate every PNG
    python3 tools/skin/make_skin.py --svg DIR  # also keep the SVGs in DIR

Only the Python standard library and rsvg-convert (Debian: librsvg2-bin) are
needed; text goes through pango and fontconfig, so the Noto Sans CJK fonts
(fonts-noto-cjk) must be installed for the Chinese labels.

The drawing lives beside this script: skin_base.py (palette, control places,
SVG helpers, the mark and icon), skin_windows.py (backgrounds) and
skin_controls.py (buttons and animation frames).
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

from skin_base import icon_svg
from skin_controls import (PRIMARY, SECONDARY, button_svg, busy_button, close_button,
                           detecting_frame, link_button, start_icon)
from skin_windows import main_background, result_background, submit_background

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IMAGE_DIR = os.path.join(ROOT, "res", "images")
IMAGE_2X_DIR = os.path.join(IMAGE_DIR, "2x")
ICON_DIR = os.path.join(ROOT, "res", "icons")


# ------------------------------------------------------------- the list ---

def images():
    """(file name, svg text) of every image, named by id first."""
    secondary_outline = {"normal": "#C6D0E0", "hover": "#9DBAF0", "pressed": "#AFC0DD"}
    start = start_icon(211 / 2 - 48, 25)
    return [
        ("130-main-background", main_background()),
        ("133-close-normal", close_button(False)),
        ("134-close-hover", close_button(True)),
        ("135-detecting-1", detecting_frame(0)),
        ("136-detecting-2", detecting_frame(1)),
        ("137-detecting-3", detecting_frame(2)),
        ("138-start-normal", button_svg(211, 54, "开始检测", "normal", PRIMARY, 20, icon=start)),
        ("139-start-hover", button_svg(211, 54, "开始检测", "hover", PRIMARY, 20, icon=start)),
        ("162-submit-background", submit_background()),
        ("163-submit-pressed", button_svg(213, 41, "提交配置", "pressed", PRIMARY, 17)),
        ("164-submit-normal", button_svg(213, 41, "提交配置", "normal", PRIMARY, 17)),
        ("165-submit-hover", button_svg(213, 41, "提交配置", "hover", PRIMARY, 17)),
        ("166-success-background", result_background("success")),
        ("167-busy-pressed", busy_button("pressed", 227, 33)),
        ("168-busy-normal", busy_button("normal")),
        ("169-busy-hover", busy_button("hover")),
        ("171-confirm-pressed", button_svg(103, 38, "确定", "pressed", PRIMARY, 15)),
        ("172-confirm-normal", button_svg(103, 38, "确定", "normal", PRIMARY, 15)),
        ("173-confirm-hover", button_svg(103, 38, "确定", "hover", PRIMARY, 15)),
        ("177-failure-background", result_background("timeout")),
        ("178-give-up-pressed", button_svg(103, 38, "放弃", "pressed", SECONDARY, 15,
                                           outline=secondary_outline)),
        ("179-give-up-normal", button_svg(103, 38, "放弃", "normal", SECONDARY, 15,
                                          outline=secondary_outline)),
        ("180-give-up-hover", button_svg(103, 38, "放弃", "hover", SECONDARY, 15,
                                         outline=secondary_outline)),
        ("181-submit-again-pressed", button_svg(103, 38, "重新提交", "pressed", PRIMARY, 15)),
        ("182-submit-again-normal", button_svg(103, 38, "重新提交", "normal", PRIMARY, 15)),
        ("183-submit-again-hover", button_svg(103, 38, "重新提交", "hover", PRIMARY, 15)),
        ("186-link-pressed", link_button("pressed")),
        ("187-link-normal", link_button("normal")),
        ("188-link-hover", link_button("hover")),
        ("189-unreachable-background", result_background("unreachable")),
    ]


ICON_SIZES = [256, 128, 96, 72, 64, 48, 32, 24, 16]


# ------------------------------------------------------------ rastering ---

def png_header(path):
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit(f"{path}: not a PNG")
    return struct.unpack(">IIBB", head[16:26])


def recompress(path):
    """Rewrites the PNG's image data at zlib level 9; the pixels stay as they are."""
    with open(path, "rb") as f:
        data = f.read()
    chunks, pos, idat = [], 8, b""
    while pos < len(data):
        length, = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        payload = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IDAT":
            idat += payload
        else:
            chunks.append((kind, payload))
    packed = zlib.compress(zlib.decompress(idat), 9)
    out = [data[:8]]
    for kind, payload in chunks:
        if kind == b"IEND":
            out.append(chunk(b"IDAT", packed))
        out.append(chunk(kind, payload))
    with open(path, "wb") as f:
        f.write(b"".join(out))


def chunk(kind, payload):
    crc = zlib.crc32(kind + payload) & 0xFFFFFFFF
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", crc)


def rasterise(svg_text, svg_path, png_path, width, height):
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "--format=png", f"--width={width}", f"--height={height}",
                    "--output", png_path, svg_path], check=True)
    w, h, depth, colour = png_header(png_path)
    if (w, h) != (width, height):
        raise SystemExit(f"{png_path}: {w} x {h}, wanted {width} x {height}")
    if (depth, colour) != (8, 6):
        # The embedded images must be 8-bit RGBA whatever the rasteriser
        # prefers; ImageMagick's PNG32 is exactly that.
        subprocess.run(["convert", png_path, f"PNG32:{png_path}"], check=True)
    recompress(png_path)


def svg_size(svg_text):
    head = svg_text[:200]
    width = int(head.split('width="')[1].split('"')[0])
    height = int(head.split('height="')[1].split('"')[0])
    return width, height


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--svg", help="keep the SVG sources in this folder")
    args = parser.parse_args()
    os.makedirs(IMAGE_DIR, exist_ok=True)
    os.makedirs(IMAGE_2X_DIR, exist_ok=True)
    os.makedirs(ICON_DIR, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        svg_dir = args.svg or scratch
        os.makedirs(svg_dir, exist_ok=True)
        for name, content in images():
            width, height = svg_size(content)
            svg_path = os.path.join(svg_dir, name + ".svg")
            rasterise(content, svg_path, os.path.join(IMAGE_DIR, name + ".png"), width, height)
            rasterise(content, svg_path, os.path.join(IMAGE_2X_DIR, name + ".png"), 2 * width, 2 * height)
        for size in ICON_SIZES:
            name = f"128-icon-{size}"
            rasterise(icon_svg(size), os.path.join(svg_dir, name + ".svg"),
                      os.path.join(ICON_DIR, name + ".png"), size, size)
    print(f"wrote {len(images())} images to {IMAGE_DIR} and {IMAGE_2X_DIR}, "
          f"and {len(ICON_SIZES)} icons to {ICON_DIR}")


if __name__ == "__main__":
    sys.exit(main())
