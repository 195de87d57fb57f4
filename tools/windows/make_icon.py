#!/usr/bin/env python3
"""Writes a Windows icon file (.ico) from square RGBA PNGs, one image a size.

  make_icon.py OUTPUT.ico IMAGE.png...

Images under 256 pixels go in as 32-bit DIBs with their AND mask, which
every version of Windows and every icon reader takes; the 256-pixel one
stays a PNG, the form Windows expects at that size (and which keeps the
file small). Sizes must differ; the entries are written largest first.

The input is what tools/skin/make_skin.py writes: 8 bits per channel,
colour type 6 (RGBA), not interlaced. Anything else is refused rather than
guessed at.
"""
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_png(path):
    """(width, height, rows of RGBA bytes, the file's bytes)."""
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(PNG_SIGNATURE):
        sys.exit(f"{path}: not a PNG")
    position = len(PNG_SIGNATURE)
    header = None
    compressed = bytearray()
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        sys.exit(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit(f"{path}: only 8-bit RGBA PNGs without interlacing are taken")
    raw = zlib.decompress(bytes(compressed))
    stride = width * 4
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        # The five filter types of PNG (RFC 2083, section 6).
        for x in range(stride):
            left = row[x - 4] if x >= 4 else 0
            up = previous[x]
            up_left = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                row[x] = (row[x] + left) & 0xFF
            elif kind == 2:
                row[x] = (row[x] + up) & 0xFF
            elif kind == 3:
                row[x] = (row[x] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                row[x] = (row[x] + predictor) & 0xFF
            elif kind != 0:
                sys.exit(f"{path}: unknown filter type {kind}")
        rows.append(bytes(row))
        previous = row
    return width, height, rows, data


def dib_image(width, height, rows):
    """A BITMAPINFOHEADER, bottom-up BGRA rows (straight alpha), then the
    1-bit AND mask, set where a pixel is fully transparent. The header's
    height counts both bitmaps, as icon resources have it."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
        for x in range(width):
            r, g, b, a = row[4 * x:4 * x + 4]
            colour += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x in range(width):
            if row[4 * x + 3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(colour) + bytes(mask)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    output = argv[1]
    images = {}
    for path in argv[2:]:
        width, height, rows, data = read_png(path)
        if width != height or width > 256:
            sys.exit(f"{path}: icon images are square, at most 256 pixels")
        if width in images:
            sys.exit(f"{path}: a second image of {width} pixels")
        images[width] = data if width == 256 else dib_image(width, height, rows)

    sizes = sorted(images, reverse=True)
    # ICONDIR, then one ICONDIRENTRY per image, then the images themselves
    # (the .ico layout that windres turns into an icon group).
    directory = struct.pack("<HHH", 0, 1, len(sizes))
    offset = len(directory) + 16 * len(sizes)
    entries = bytearray()
    bodies = bytearray()
    for size in sizes:
        body = images[size]
        # A width or height of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    with open(output, "wb") as file:
        file.write(directory + bytes(entries) + bytes(bodies))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
