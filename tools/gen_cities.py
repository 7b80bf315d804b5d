#!/usr/bin/env python3
"""Builds assets/geo/cities.tsv, the city table of the place picker, from GeoNames.

Source: the GeoNames city dump (CC BY 4.0, https://www.geonames.org) as packaged by
Debian. The cities, with country, coordinates and IANA zone, are compiled into
libgeonames0 as a GResource; their names in other languages are gettext catalogues
keyed by GeoNames id in libgeonames-common. Both are needed only to regenerate the
table:

    apt-get install libgeonames0 libgeonames-common
    python3 tools/gen_cities.py --out assets/geo/cities.tsv

Output: UTF-8, one city a line, "\\n" separated, seven tab-separated columns: name,
Arabic name (may be empty), aliases joined by "|", country, latitude, longitude,
IANA zone id. Rows are ordered by population, largest first, so that a search
lists the better-known of two equally good matches first. Rows without a zone are
dropped; tatweel and direction marks are removed from every name.
"""

import argparse
import ctypes
import gettext
import glob
import os
import re
import struct
import sys
import unicodedata

RESOURCE = b"/com/lomiri/geonames/cities.compiled"
LOCALE_DIR = "/usr/share/locale"

# Tatweel, the bidi marks and embeddings/isolates, zero-width characters.
STRIP = re.compile("[\u0640\u200b-\u200f\u202a-\u202e\u2066-\u2069\u061c\ufeff]")
ARABIC_LETTER = re.compile("[\u0621-\u064a\u0671-\u06d3]")
SEPARATORS = re.compile(r"[\t\n\r|]+")


def load_compiled() -> bytes:
    geonames = ctypes.CDLL("libgeonames.so.0")
    gio = ctypes.CDLL("libgio-2.0.so.0")
    glib = ctypes.CDLL("libglib-2.0.so.0")
    geonames.geonames_get_resource.restype = ctypes.c_void_p
    gio.g_resource_lookup_data.restype = ctypes.c_void_p
    gio.g_resource_lookup_data.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int, ctypes.c_void_p]
    glib.g_bytes_get_data.restype = ctypes.c_void_p
    glib.g_bytes_get_data.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_size_t)]
    resource = geonames.geonames_get_resource()
    data = gio.g_resource_lookup_data(resource, RESOURCE, 0, None)
    if not data:
        sys.exit("gen_cities: the GeoNames resource is missing (install libgeonames0)")
    size = ctypes.c_size_t()
    ptr = glib.g_bytes_get_data(data, ctypes.byref(size))
    return ctypes.string_at(ptr, size.value)


def parse_compiled(blob: bytes):
    """The resource is a serialised GVariant array of (sssssssudd): id, name, admin
    code, admin name, country code, country, zone, population, latitude, longitude.
    Each tuple ends with its own framing offsets; the array's offsets table follows
    the last element: the end of every element (4-byte entries for a blob of this
    size), each next element starting at the following multiple of 8."""
    (end,) = struct.unpack_from("<I", blob, len(blob) - 4)
    offsets_start = end
    count = (len(blob) - offsets_start) // 4
    ends = [struct.unpack_from("<I", blob, offsets_start + 4 * i)[0] for i in range(count)]
    starts = [0] + [(e + 7) & ~7 for e in ends[:-1]]
    rows = []
    for start in starts:
        fields, o = [], start
        for _ in range(7):
            e = blob.index(b"\0", o)
            fields.append(blob[o:e].decode("utf-8"))
            o = e + 1
        o = (o + 3) & ~3
        (population,) = struct.unpack_from("<I", blob, o)
        o = ((o + 4) + 7) & ~7
        lat, lng = struct.unpack_from("<dd", blob, o)
        rows.append(dict(id=fields[0], name=fields[1], country=fields[5], tz=fields[6],
                         population=population, lat=lat, lng=lng))
    return rows


def clean(text: str) -> str:
    text = unicodedata.normalize("NFC", STRIP.sub("", text))
    return re.sub(r"\s+", " ", SEPARATORS.sub(" ", text)).strip()


def catalogues():
    result = {}
    for path in sorted(glob.glob(os.path.join(LOCALE_DIR, "*", "LC_MESSAGES", "geonames.mo"))):
        lang = path.split(os.sep)[-3]
        if "@" in lang:
            continue
        with open(path, "rb") as f:
            result[lang] = gettext.GNUTranslations(f)._catalog
    if "ar" not in result:
        sys.exit("gen_cities: no Arabic names found (install libgeonames-common)")
    return result


def fmt(value: float) -> str:
    return f"{value:.5f}".rstrip("0").rstrip(".")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    rows = parse_compiled(load_compiled())
    cats = catalogues()
    lines = []
    for row in sorted(rows, key=lambda r: (-r["population"], r["name"], r["id"])):
        tz = row["tz"].strip()
        name = clean(row["name"])
        if not tz or not name:
            continue
        arabic = clean(cats["ar"].get(row["id"], ""))
        if not ARABIC_LETTER.search(arabic):
            arabic = ""
        seen = {name.casefold(), arabic.casefold()}
        aliases = []
        for lang in sorted(cats):
            alias = clean(cats[lang].get(row["id"], ""))
            if alias and alias.casefold() not in seen:
                seen.add(alias.casefold())
                aliases.append(alias)
        lines.append("\t".join([name, arabic, "|".join(aliases), clean(row["country"]),
                                fmt(row["lat"]), fmt(row["lng"]), tz]))
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    with_arabic = sum(1 for line in lines if line.split("\t")[1])
    print(f"gen_cities: {len(lines)} cities, {with_arabic} with an Arabic name -> {args.out}")


if __name__ == "__main__":
    main()
