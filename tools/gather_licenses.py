#!/usr/bin/env python3
"""Writes the licence texts of the libraries the program links (assets/licenses/*.txt)
and the list the licence page shows (assets/licenses/index.json), from the machine's
Debian packages: each library's /usr/share/doc/<package>/copyright (machine-readable
format) and the full texts of /usr/share/common-licenses.

A text gives the upstream copyright lines of the paragraphs named below ("Files: *" and
any third-party code compiled into the library), then each licence in use: Debian's
notice, and the full text where Debian keeps it apart. Where the upstream offers a
choice ("LGPL-3 or GPL-2"), the one the program uses is named. The fonts' licences are
the files shipped beside the fonts (tools/fetch_fonts.py).

Each entry names what it covers in the build: the CMake link names and the files under
assets/ it licenses; tests/core/app/test_license_list.cpp compares these with the build.

    tools/gather_licenses.py            writes the assets
    tools/gather_licenses.py --check    fails when the committed assets differ
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "assets/licenses"
DOC = Path("/usr/share/doc")
COMMON = Path("/usr/share/common-licenses")

FONTS = [
    ("Amiri Quran", "fonts/AmiriQuran-OFL.txt", ["fonts/AmiriQuran-Regular.ttf"]),
    ("IBM Plex Sans Arabic", "fonts/IBMPlexSansArabic-OFL.txt",
     [f"fonts/VeluSansArabic-{w}.ttf" for w in ("Regular", "Medium", "SemiBold", "Bold")]),
    ("Scheherazade New", "fonts/ScheherazadeNew-OFL.txt",
     ["fonts/ScheherazadeNew-Regular.ttf", "fonts/ScheherazadeNew-Bold.ttf"]),
    ("Noto Naskh Arabic", "fonts/NotoNaskhArabic-OFL.txt",
     ["fonts/NotoNaskhArabic-Regular.ttf", "fonts/NotoNaskhArabic-Bold.ttf"]),
    ("Lateef", "fonts/Lateef-OFL.txt", ["fonts/Lateef-Regular.ttf", "fonts/Lateef-Bold.ttf"]),
    ("Harmattan", "fonts/Harmattan-OFL.txt", ["fonts/Harmattan-Regular.ttf", "fonts/Harmattan-Bold.ttf"]),
    ("Material Icons", "fonts/MaterialIcons-LICENSE.txt",
     ["fonts/MaterialIconsRound-Regular.ttf", "fonts/MaterialIconsOutlined-Regular.ttf"]),
]

QT_BASE = ["Qt6::Core", "Qt6::Gui", "Qt6::Widgets", "Qt6::Network", "Qt6::DBus", "Qt6::Concurrent"]

# name shown, asset file, sources (title, Debian package, Files paragraphs), the licence
# chosen where the upstream offers several, the CMake link names covered.
LIBRARIES = [
    {"name": "GeographicLib", "file": "GeographicLib.txt",
     "sources": [(None, "libgeographiclib23", ["*", "src/kissfft.hh"])],
     "links": ["libGeographicLib.so"]},
    {"name": "Qt", "file": "Qt.txt",
     "sources": [("Qt Core, Qt GUI, Qt Widgets, Qt Network, Qt D-Bus, Qt Concurrent", "libqt6core6", ["*"]),
                 ("Qt Positioning", "libqt6positioning6",
                  ["*", "src/3rdparty/clip2tri/*", "src/3rdparty/clipper/*", "src/3rdparty/poly2tri/*"]),
                 ("Qt Multimedia", "libqt6multimedia6", ["*"]),
                 ("Qt PDF", "libqt6pdf6", ["*"])],
     "choose": {"LGPL-3 or GPL-2": "LGPL-3"},
     # The LGPL 3 adds permissions to the GPL 3: both texts go with the program.
     "full": {"LGPL-3": ["LGPL-3", "GPL-3"]},
     "links": QT_BASE + ["Qt6::Positioning", "Qt6::Multimedia", "Qt6::Pdf"]},
    {"name": "QCoro", "file": "QCoro.txt",
     "sources": [(None, "libqcoro6core0", ["*"])],
     "links": ["QCoro6::Core", "QCoro6::Network", "QCoro6::DBus"]},
    {"name": "SQLite", "file": "SQLite.txt",
     "sources": [(None, "libsqlite3-0", ["*"])],
     "links": ["SQLite::SQLite3"]},
    {"name": "ICU", "file": "ICU.txt",
     "sources": [(None, "libicu72", ["*"])],
     "links": ["ICU::uc", "ICU::i18n"]},
    {"name": "JSON for Modern C++", "file": "nlohmann-json.txt",
     "sources": [(None, "nlohmann-json3-dev",
                  ["*", "include/nlohmann/detail/conversions/to_chars.hpp",
                   "include/nlohmann/detail/output/serializer.hpp"])],
     "links": ["nlohmann_json::nlohmann_json"]},
    {"name": "zlib", "file": "zlib.txt",
     "sources": [(None, "zlib1g", ["*"])],
     "links": ["ZLIB::ZLIB"]},
    # The engine reads the font configuration on Linux. Debian's file is free-form:
    # the upstream notice follows the line "Copyright:".
    {"name": "Fontconfig", "file": "Fontconfig.txt",
     "plain": ("libfontconfig1", "Copyright:"),
     "links": ["Fontconfig::Fontconfig"]},
]


def paragraphs(path):
    """The paragraphs of a machine-readable copyright file, each a dict of field to
    (first line, continuation lines) in file order."""
    result, fields, name = [], {}, None
    for line in path.read_text(encoding="utf-8").splitlines() + [""]:
        if not line.strip():
            if fields:
                result.append(fields)
            fields, name = {}, None
        elif line.startswith("#"):
            continue
        elif line[0] in " \t":
            if name:
                fields[name][1].append(line)
        else:
            name, _, value = line.partition(":")
            fields[name] = (value.strip(), [])
    return result


def decoded(lines):
    """Continuation lines as text: one leading blank dropped, a lone "." a blank line.
    Debian's pointer to its own copy of a licence is left out: the full text follows
    where the program needs it, and the program does not run from a Debian system."""
    out = []
    for line in lines:
        body = line[1:] if line[:1] in " \t" else line
        out.append("" if body.strip() == "." else body.rstrip())
    kept = [p for p in "\n".join(out).split("\n\n") if not p.lstrip().startswith("On Debian systems")]
    return "\n\n".join(kept).strip("\n")


def copyright_lines(value, more):
    lines = [value] + [line.strip() for line in more]
    out = []
    for line in filter(None, (line.strip() for line in lines)):
        lower = line.lower()
        out.append(line if lower.startswith(("copyright", "(c)", "©")) else "Copyright " + line)
    return out


def plain_text(package, after):
    copyright_file = DOC / package / "copyright"
    lines = copyright_file.read_text(encoding="utf-8").splitlines()
    if after not in lines:
        raise SystemExit(f"{copyright_file}: no line {after}")
    return "\n".join(line.rstrip() for line in lines[lines.index(after) + 1:]).strip("\n") + "\n"


def entry_text(entry):
    if "plain" in entry:
        return plain_text(*entry["plain"])
    blocks, licences = [], []
    choose = entry.get("choose", {})
    for title, package, selectors in entry["sources"]:
        copyright_file = DOC / package / "copyright"
        if not copyright_file.exists():
            raise SystemExit(f"{copyright_file}: not found (install the package {package})")
        every = paragraphs(copyright_file)
        files = {p["Files"][0].split()[0] if p["Files"][0] else p["Files"][1][0].strip(): p
                 for p in every if "Files" in p}
        standalone = {p["License"][0]: p for p in every if "License" in p and "Files" not in p}
        for selector in selectors:
            if selector not in files:
                raise SystemExit(f"{copyright_file}: no paragraph for the files {selector}")
            p = files[selector]
            licence = choose.get(p["License"][0], p["License"][0])
            lines = []
            if selector == "*":
                if title:
                    lines.append(title)
            else:
                lines.append(selector.rstrip("/*"))
            lines += copyright_lines(*p["Copyright"])
            lines.append("Licence: " + licence)
            blocks.append("\n".join(lines))
            inline = decoded(p["License"][1])
            text = inline or (decoded(standalone[licence]["License"][1]) if licence in standalone else "")
            if not text:
                raise SystemExit(f"{copyright_file}: no text for the licence {licence}")
            if (licence, text) not in licences:
                licences.append((licence, text))
    full = entry.get("full", {})
    for licence, text in licences:
        blocks.append(licence + ":\n" + text)
        for name in full.get(licence, []):
            blocks.append((COMMON / name).read_text(encoding="utf-8").strip("\n"))
    return "\n\n".join(blocks) + "\n"


def outputs():
    files = {}
    index = []
    for name, text, ships in FONTS:
        index.append({"packages": [name], "text": text, "ships": ships})
    for entry in LIBRARIES:
        files[entry["file"]] = entry_text(entry)
        index.append({"packages": [entry["name"]], "text": "licenses/" + entry["file"], "links": entry["links"]})
    files["index.json"] = json.dumps({"entries": index}, indent=1, ensure_ascii=False) + "\n"
    return files


def main(argv):
    files = outputs()
    if argv[1:] == ["--check"]:
        stale = [name for name, text in files.items()
                 if not (OUT / name).exists() or (OUT / name).read_text(encoding="utf-8") != text]
        extra = sorted(p.name for p in OUT.glob("*") if p.name not in files)
        for name in stale:
            print(f"assets/licenses/{name} is not what tools/gather_licenses.py writes")
        for name in extra:
            print(f"assets/licenses/{name} is written by nothing")
        return 1 if stale or extra else 0
    OUT.mkdir(parents=True, exist_ok=True)
    for name, text in files.items():
        (OUT / name).write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
