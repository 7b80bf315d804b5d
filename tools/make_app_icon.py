#!/usr/bin/env python3
"""Draws the application icon, the eight-point star mark on a green disc, and writes
it as a Windows icon with seven sizes (runner/windows/resources/app_icon.ico).

Pure Python: shapes are filled by scanline with 4x4 supersampling; sizes up to 128
are stored as 32-bit bitmaps, 256 as PNG, as Windows expects.

    tools/make_app_icon.py [output.ico]
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 128, 256)
SUPERSAMPLE = 4
GREEN = (0x1E, 0x5A, 0x4C)
GOLD = (0xE0, 0xB8, 0x5C)
INNER = 0.76  # inner radius of the star over its outer radius


def eight_point_star(cx, cy, radius, inner=INNER):
    """Sixteen vertices from straight above, alternating radius and inner * radius."""
    points = []
    for i in range(16):
        r = radius if i % 2 == 0 else radius * inner
        angle = -math.pi / 2 + i * math.pi / 8
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


def polygon_spans(points, y):
    xs = []
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        if (y0 <= y < y1) or (y1 <= y < y0):
            xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    xs.sort()
    return list(zip(xs[0::2], xs[1::2]))


def disc_spans(cx, cy, radius, y):
    dy = y - cy
    if abs(dy) >= radius:
        return []
    half = math.sqrt(radius * radius - dy * dy)
    return [(cx - half, cx + half)]


def coverage(size, spans_at):
    """Fraction of each pixel covered by the shape whose spans spans_at(y) gives."""
    cover = [0.0] * (size * size)
    step = 1.0 / SUPERSAMPLE
    weight = 1.0 / (SUPERSAMPLE * SUPERSAMPLE)
    for sy in range(size * SUPERSAMPLE):
        y = (sy + 0.5) * step
        row = int(y) * size
        for x0, x1 in spans_at(y):
            first = max(0, math.ceil(x0 / step - 0.5))
            last = min(size * SUPERSAMPLE, math.ceil(x1 / step - 0.5))
            for sx in range(first, last):
                cover[row + sx // SUPERSAMPLE] += weight
    return cover


def render(size):
    c = size / 2.0
    disc = coverage(size, lambda y: disc_spans(c, c, c * 0.98, y))
    star_points = eight_point_star(c, c, c * 0.78)
    star = coverage(size, lambda y: polygon_spans(star_points, y))
    hub = coverage(size, lambda y: disc_spans(c, c, c * 0.22, y))
    pixels = []
    for d, s, h in zip(disc, star, hub):
        s = min(s, 1.0) * (1.0 - min(h, 1.0))
        rgb = [g * (1 - s) + o * s for g, o in zip(GREEN, GOLD)]
        pixels.append((*[round(v) for v in rgb], round(min(d, 1.0) * 255)))
    return pixels


def bmp_entry(size, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(size)):
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a)
                             for r, g, b, a in pixels[y * size:(y + 1) * size]))
    mask_row = b"\0" * (((size + 31) // 32) * 4)
    return header + b"".join(rows) + mask_row * size


def png_entry(size, pixels):
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in pixels[y * size:(y + 1) * size]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "runner/windows/resources/app_icon.ico"
    images = [(s, png_entry(s, render(s)) if s >= 256 else bmp_entry(s, render(s))) for s in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs += blob
    out.write_bytes(directory + entries + blobs)
    # A preview of the largest size, for looking at the mark.
    if len(sys.argv) > 2:
        Path(sys.argv[2]).write_bytes(images[-1][1])


if __name__ == "__main__":
    main()
