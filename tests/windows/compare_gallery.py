#!/usr/bin/env python3
"""Compares one window as the Linux gallery and the Windows gallery compose it.

  compare_gallery.py LINUX.png WINDOWS.png BOXES SCALE SIDE_BY_SIDE.png

BOXES is a file of "text-box X Y WIDTH HEIGHT" lines (logical pixels, the
galleries' --text-boxes output); SCALE the device pixels per logical pixel.
Outside the boxes the two images must be equal word for word: the skin is
the same pixels blended the same way. Inside them two text rasterisers draw
the same font, so the glyphs may differ in hinting and antialiasing; a box
passes when its ink (the per-channel differences from the text-free pixels
both images share around it) agrees within TOLERANCE of the larger ink.
Prints the figures; writes Linux | Windows | differences (amplified) side by
side. Needs only the Python standard library.
"""
import struct
import sys
import zlib

# A text box passes when the summed absolute difference between the two
# renderings is at most this share of the ink either rendering puts down.
# Same-font glyphs from two rasterisers land within a pixel of each other,
# which moves up to about half the ink of a thin-stroked line; a wrong
# font, size, colour or position moves all of it, and missing text all of
# it and more.
INK_TOLERANCE = 0.6
# ...and the total ink of the two renderings is within this ratio: the same
# text in the same font at the same size covers nearly the same area.
INK_RATIO = 1.35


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


def main():
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    linux_path, windows_path, boxes_path, scale, side_path = sys.argv[1:]
    width, height, linux = read_png(linux_path)
    width2, height2, windows = read_png(windows_path)
    if (width, height) != (width2, height2):
        print(f"sizes differ: Linux {width} x {height}, Windows {width2} x {height2}")
        return 1
    boxes = read_boxes(boxes_path, int(scale))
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
                if delta:
                    outside_differences += 1
                    largest = max(largest, delta)
        difference_rows.append(out)
    print(f"outside the text boxes: {outside_pixels} pixels, {outside_differences} differ"
          f" (largest channel difference {largest})")
    failed = outside_differences != 0

    for number, (left, top, right, bottom) in enumerate(boxes, 1):
        left, top = max(0, left), max(0, top)
        right, bottom = min(width, right), min(height, bottom)
        # The text-free pixels are the box's border, equal in both images;
        # ink is how far a pixel is from the border colour nearest above it.
        ink_linux = ink_windows = apart = 0
        for y in range(top, bottom):
            for x in range(left, right):
                i = 4 * x
                base = linux[top][i:i + 4]
                a = linux[y][i:i + 4]
                b = windows[y][i:i + 4]
                ink_linux += sum(abs(a[k] - base[k]) for k in range(3))
                ink_windows += sum(abs(b[k] - base[k]) for k in range(3))
                apart += sum(abs(a[k] - b[k]) for k in range(4))
        ink = max(ink_linux, ink_windows)
        share = apart / ink if ink else 0.0
        ratio = max(ink_linux, ink_windows) / max(1, min(ink_linux, ink_windows))
        ok = (ink == 0 and apart == 0) or (share <= INK_TOLERANCE and ratio <= INK_RATIO)
        print(f"text box {number} at {left},{top} {right - left} x {bottom - top}: ink Linux {ink_linux},"
              f" Windows {ink_windows} (ratio {ratio:.2f}, at most {INK_RATIO}); difference {apart}"
              f" = {share:.2f} of the ink (at most {INK_TOLERANCE}) {'ok' if ok else 'FAILED'}")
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
