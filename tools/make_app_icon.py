#!/usr/bin/env python3
"""Makes the Windows application icon from the application's mark
(assets/images/brand/logo.png): seven sizes, written to
runner/windows/resources/app_icon.ico.

Pure Python: the mark (an 8-bit RGBA PNG) is decoded and reduced to each size by
area averaging in premultiplied alpha; sizes up to 128 are stored as 32-bit
bitmaps, 256 as PNG, as Windows expects. The same input gives the same bytes.

    tools/make_app_icon.py [output.ico [preview-256.png]]
    tools/make_app_icon.py --check    fails when the committed icon is not the mark's
"""
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MARK = ROOT / "assets/images/brand/logo.png"
SIZES = (16, 24, 32, 48, 64, 128, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_png_rgba(path):
    """(width, height, rows of (r, g, b, a) tuples) of an 8-bit RGBA, non-interlaced PNG."""
    data = path.read_bytes()
    if not data.startswith(PNG_SIGNATURE):
        raise SystemExit(f"{path}: not a PNG file")
    pos, header, idat = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit(f"{path}: expected 8-bit RGBA without interlacing")
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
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
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def weights(source, target):
    """For each target cell, the (source index, overlap) pairs of its span."""
    scale = source / target
    cells = []
    for t in range(target):
        lo, hi = t * scale, (t + 1) * scale
        cell, s = [], int(lo)
        while s < hi and s < source:
            overlap = min(hi, s + 1) - max(lo, s)
            if overlap > 0:
                cell.append((s, overlap))
            s += 1
        cells.append(cell)
    return cells


def reduce(width, height, rows, size):
    """Area-averaged size x size pixels (r, g, b, a), colour weighted by alpha."""
    columns, lines = weights(width, size), weights(height, size)
    pixels = []
    for line in lines:
        for column in columns:
            r = g = b = a = total = 0.0
            for y, wy in line:
                row = rows[y]
                for x, wx in column:
                    w = wx * wy
                    pr, pg, pb, pa = row[x]
                    r += pr * pa * w
                    g += pg * pa * w
                    b += pb * pa * w
                    a += pa * w
                    total += w
            if a > 0:
                pixels.append((round(r / a), round(g / a), round(b / a), round(a / total)))
            else:
                pixels.append((0, 0, 0, 0))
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

    return (PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon_bytes():
    width, height, rows = read_png_rgba(MARK)
    images = []
    for size in SIZES:
        pixels = reduce(width, height, rows, size)
        images.append((size, png_entry(size, pixels) if size >= 256 else bmp_entry(size, pixels)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs += blob
    return directory + entries + blobs, images[-1][1]


def main():
    committed = ROOT / "runner/windows/resources/app_icon.ico"
    icon, preview = icon_bytes()
    if sys.argv[1:] == ["--check"]:
        if not committed.exists() or committed.read_bytes() != icon:
            sys.exit(f"{committed} is not made from {MARK}: run tools/make_app_icon.py")
        return
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else committed
    out.write_bytes(icon)
    # A preview of the largest size, for looking at the icon.
    if len(sys.argv) > 2:
        Path(sys.argv[2]).write_bytes(preview)


if __name__ == "__main__":
    main()
