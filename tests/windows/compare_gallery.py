#!/usr/bin/env python3
"""Compares one window as the Linux gallery and the Windows gallery compose it.

  compare_gallery.py [--tolerance N] LINUX.png WINDOWS.png SKIN.png BOXES SCALE SIDE_BY_SIDE.png

SKIN.png is the same window without its texts (the Linux gallery's
--no-text); BOXES is a file of "text-box X Y WIDTH HEIGHT" lines (logical pixels, the
galleries' --text-boxes output); SCALE the device pixels per logical pixel.
Outside the boxes the two images must be equal word for word: the skin is
the same pixels blended the same way. Inside them two text rasterisers draw
the same font, so the glyphs may differ in hinting and antialiasing; a box
passes when the two agree in the amount, the place and the colour of their
ink (the constants below say how closely, and why).
Prints the figures; writes Linux | Windows | differences (amplified) side by
side. Needs only the Python standard library.
"""
import struct
import sys
import zlib

# Inside a text box two rasterisers draw the same glyphs of the same font:
# they place them within a pixel or two of each other (their advances round
# differently, which adds up along a line) and shade their edges a little
# differently, so a pixel-by-pixel comparison says nothing. What must agree
# is what a reader sees: how much ink, where, and in what colour.
#   Ink of a pixel: its summed RGB distance from the same pixel of the skin
#   without the text.
# The same text in the same font and size puts down nearly the same ink
# (seen: within 6 %); a missing, doubled or substituted text, or one of
# another size, does not.
INK_RATIO = 1.15
# The box around the strong ink (a pixel at least STRONG_INK) may move
# EXTENT_SLACK logical pixels at each edge, and its end LINE_DRIFT of the
# line's length more: advances round differently in each rasteriser, which
# adds up along a line. Wine's GDI+ places glyphs by their hinted advances
# at the device size, so at double scale a line of 40 characters comes out
# 3.5 % shorter there (seen: 7.5 of 270 pixels; 2 at single scale).
EXTENT_SLACK = 2
LINE_DRIFT = 0.04
STRONG_INK = 192
# The strong ink's mean colour, per channel: the brush's colour over the skin.
COLOUR_SLACK = 24


def read_png(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at = 8
    idat = b""
    width = height = 0
    colour_type = None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in (2, 6) or interlace != 0:
                raise ValueError(f"{path}: only 8-bit RGB(A) without interlacing is read")
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = 4 if colour_type == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        if channels == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(line)
        previous = line if channels == 4 else bytearray(raw[at - stride:at])
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        file.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        file.write(chunk(b"IEND", b""))


def read_boxes(path, scale):
    boxes = []
    with open(path, encoding="utf-8") as file:
        for line in file:
            fields = line.split()
            if len(fields) == 5 and fields[0] == "text-box":
                x, y, w, h = (int(value) * scale for value in fields[1:])
                boxes.append((x, y, x + w, y + h))
    return boxes


def compare_text_box(linux, windows, skin, box, width, height, scale):
    left, top = max(0, box[0]), max(0, box[1])
    right, bottom = min(width, box[2]), min(height, box[3])
    measures = []
    for image in (linux, windows):
        total = 0
        strong = [right, bottom, left - 1, top - 1]
        colour = [0, 0, 0]
        count = 0
        for y in range(top, bottom):
            pixels = image[y]
            under = skin[y]
            for x in range(left, right):
                pixel = pixels[4 * x:4 * x + 3]
                ink = sum(abs(pixel[k] - under[4 * x + k]) for k in range(3))
                total += ink
                if ink >= STRONG_INK:
                    strong = [min(strong[0], x), min(strong[1], y), max(strong[2], x), max(strong[3], y)]
                    for k in range(3):
                        colour[k] += pixel[k]
                    count += 1
        mean = [value / count for value in colour] if count else [0, 0, 0]
        measures.append((total, strong if count else None, mean))
    (ink_a, extent_a, colour_a), (ink_b, extent_b, colour_b) = measures
    if ink_a == 0 and ink_b == 0:
        return True, "no text in either"
    ratio = max(ink_a, ink_b) / max(1, min(ink_a, ink_b))
    figures = f"ink Linux {ink_a}, Windows {ink_b} (ratio {ratio:.3f}, at most {INK_RATIO})"
    ok = ratio <= INK_RATIO and extent_a is not None and extent_b is not None
    if extent_a is not None and extent_b is not None:
        # Left, top and bottom edge; then the end of the line.
        moved = max(abs(extent_a[k] - extent_b[k]) for k in (0, 1, 3))
        drift = abs(extent_a[2] - extent_b[2])
        slack = EXTENT_SLACK * scale
        end_slack = slack + LINE_DRIFT * (extent_a[2] - extent_a[0])
        shade = max(abs(a - b) for a, b in zip(colour_a, colour_b))
        figures += (f"; strong ink's start and height moved {moved} px (at most {slack}),"
                    f" its end {drift} px (at most {end_slack:.0f}), its colour {shade:.1f} (at most {COLOUR_SLACK})")
        ok = ok and moved <= slack and drift <= end_slack and shade <= COLOUR_SLACK
    return ok, figures


def main():
    args = sys.argv[1:]
    tolerance = 0
    if len(args) == 8 and args[0] == "--tolerance":
        tolerance = int(args[1])
        args = args[2:]
    if len(args) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    linux_path, windows_path, skin_path, boxes_path, scale, side_path = args
    width, height, linux = read_png(linux_path)
    width2, height2, windows = read_png(windows_path)
    _, _, skin = read_png(skin_path)
    if (width, height) != (width2, height2):
        print(f"sizes differ: Linux {width} x {height}, Windows {width2} x {height2}")
        return 1
    # Both galleries name the same boxes; each is compared once.
    boxes = sorted(set(read_boxes(boxes_path, int(scale))))
    in_box = [bytearray(width) for _ in range(height)]
    for left, top, right, bottom in boxes:
        for y in range(max(0, top), min(height, bottom)):
            for x in range(max(0, left), min(width, right)):
                in_box[y][x] = 1

    outside_differences = 0
    outside_pixels = 0
    largest = 0
    difference_rows = []
    for y in range(height):
        a_row, b_row, marks = linux[y], windows[y], in_box[y]
        out = bytearray(width * 4)
        for x in range(width):
            i = 4 * x
            delta = max(abs(a_row[i + k] - b_row[i + k]) for k in range(4))
            if delta:
                shade = min(255, 64 + delta * 4)
                out[i:i + 4] = bytes((shade, 0, 0, 255) if not marks[x] else (0, 0, shade, 255))
            else:
                out[i:i + 4] = b"\xff\xff\xff\xff" if not marks[x] else b"\xe8\xe8\xff\xff"
            if not marks[x]:
                outside_pixels += 1
                if delta > tolerance:
                    outside_differences += 1
                    largest = max(largest, delta)
        difference_rows.append(out)
    print(f"outside the text boxes: {outside_pixels} pixels, {outside_differences} differ by more than {tolerance}"
          f" (largest channel difference {largest})")
    failed = outside_differences != 0

    for number, box in enumerate(boxes, 1):
        ok, figures = compare_text_box(linux, windows, skin, box, width, height, int(scale))
        print(f"text box {number} at {box[0]},{box[1]} {box[2] - box[0]} x {box[3] - box[1]}: {figures}"
              f" {'ok' if ok else 'FAILED'}")
        failed = failed or not ok

    gap = 8
    side = []
    for y in range(height):
        row = bytearray()
        row += linux[y] + bytes(gap * 4) + windows[y] + bytes(gap * 4) + difference_rows[y]
        side.append(row)
    write_png(side_path, width * 3 + gap * 2, height, side)
    print(f"side by side: {side_path}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
