# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the 8-bit, non-interlaced PNG images the prompter writes, with the
standard library only, for the end-to-end checks of snapshot images.

  png.py size FILE                     width and height
  png.py pixel FILE X Y                R G B A of one pixel
  png.py bright FILE X0 Y0 X1 Y1       how many pixels in [X0, X1) x [Y0, Y1)
                                       are near-white and near-opaque
  png.py same FILE1 FILE2              exit status 0 when the pixels are equal
"""
import struct
import sys
import zlib

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # samples per pixel, by colour type


def header(path):
    with open(path, "rb") as f:
        data = f.read(33)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{path}: not a PNG")
    return struct.unpack(">IIBBBBB", data[16:29])


def decode(path):
    """The image as comparable data, and its pixels as RGBA tuples."""
    width, height, depth, colour, _, _, interlace = header(path)
    if depth != 8 or colour not in CHANNELS or interlace:
        sys.exit(f"{path}: depth {depth}, colour type {colour}, interlace {interlace} not handled")
    with open(path, "rb") as f:
        data = f.read()
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    bpp = CHANNELS[colour]
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line

    def pixel(x, y):
        s = rows[y][x * bpp:(x + 1) * bpp]
        if colour == 0:
            return (s[0], s[0], s[0], 255)
        if colour == 4:
            return (s[0], s[0], s[0], s[1])
        if colour == 2:
            return (s[0], s[1], s[2], 255)
        return tuple(s)

    return (width, height, colour, rows), pixel


def main(argv):
    command, path = argv[1], argv[2]
    if command == "size":
        width, height = header(path)[:2]
        print(width, height)
    elif command == "pixel":
        _, pixel = decode(path)
        print(*pixel(int(argv[3]), int(argv[4])))
    elif command == "bright":
        x0, y0, x1, y1 = map(int, argv[3:7])
        _, pixel = decode(path)
        print(sum(1 for y in range(y0, y1) for x in range(x0, x1) if min(pixel(x, y)) >= 200))
    elif command == "same":
        sys.exit(0 if decode(path)[0] == decode(argv[3])[0] else 1)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
