#!/usr/bin/env python3
"""Converts an X window dump (xwd, 24 or 32 bits per pixel) to a PNG file and prints the picture's size,
its number of distinct colours and the share of its most common colour, so that a script can tell a
drawn screen from a blank one."""
import struct
import sys
import zlib
from collections import Counter


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if version != 7 or bits_per_pixel not in (24, 32):
        raise SystemExit(f"{path}: unsupported dump (version {version}, {bits_per_pixel} bits per pixel)")
    offset = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        row = bytearray()
        for x in range(0, len(line), step):
            v = int.from_bytes(line[x:x + step], "little" if byte_order == 0 else "big")
            row += bytes(((v & m) >> s) & 0xFF for m, s in zip(masks, shifts))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: xwd_to_png.py dump.xwd picture.png")
    width, height, rows = read_xwd(sys.argv[1])
    write_png(sys.argv[2], width, height, rows)
    colours = Counter(r[i:i + 3] for r in rows for i in range(0, len(r), 3))
    top = colours.most_common(1)[0][1] / (width * height)
    print(f"{width} {height} {len(colours)} {top:.3f}")


main()
