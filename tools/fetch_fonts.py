#!/usr/bin/python3
"""Fetches the application's fonts into assets/fonts.

Installs the font packages from the npm registry into the gitignored
tools/.npm-scratch/, copies the TTF files the application uses into
assets/fonts/ and writes one OFL text per family ("<Family>-OFL.txt").

The interface font gets tabular figures baked in: Qt 6.4 cannot switch on an
OpenType feature, and the upstream font has no 'tnum' feature while its
Arabic-Indic and Extended Arabic-Indic digits are proportional. Each digit
glyph is re-spaced to one common advance (outline centred, digit-to-digit
kerning removed). The licence's Reserved Font Name forbids the upstream name
on a modified copy, so the copy is renamed (TABULAR_FAMILY); the application
registers it and maps its interface family name onto it.

Run with the system Python (python3-fonttools): /usr/bin/python3 tools/fetch_fonts.py
The result is committed; the build does not run this.
"""

import json
import shutil
import subprocess
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

ROOT = Path(__file__).resolve().parent.parent
SCRATCH = ROOT / "tools" / ".npm-scratch"
OUT = ROOT / "assets" / "fonts"
SCOPE = "@expo-google-fonts"

TABULAR_FAMILY = "Velu Sans Arabic"
TABULAR_PS = "VeluSansArabic"
UPSTREAM_FAMILY = "IBM Plex Sans Arabic"
UPSTREAM_PS = "IBMPlexSansArabic"

# (package, licence file stem, [(package-relative ttf, shipped file name)])
FAMILIES = [
    ("ibm-plex-sans-arabic", "IBMPlexSansArabic", [
        (f"{w}/IBMPlexSansArabic_{w}.ttf", f"{TABULAR_PS}-{w[3:]}.ttf")
        for w in ("400Regular", "500Medium", "600SemiBold", "700Bold")]),
    ("amiri-quran", "AmiriQuran", [
        ("400Regular/AmiriQuran_400Regular.ttf", "AmiriQuran-Regular.ttf")]),
    ("scheherazade-new", "ScheherazadeNew", [
        ("400Regular/ScheherazadeNew_400Regular.ttf", "ScheherazadeNew-Regular.ttf"),
        ("700Bold/ScheherazadeNew_700Bold.ttf", "ScheherazadeNew-Bold.ttf")]),
    ("noto-naskh-arabic", "NotoNaskhArabic", [
        ("400Regular/NotoNaskhArabic_400Regular.ttf", "NotoNaskhArabic-Regular.ttf"),
        ("700Bold/NotoNaskhArabic_700Bold.ttf", "NotoNaskhArabic-Bold.ttf")]),
    ("lateef", "Lateef", [
        ("400Regular/Lateef_400Regular.ttf", "Lateef-Regular.ttf"),
        ("700Bold/Lateef_700Bold.ttf", "Lateef-Bold.ttf")]),
    ("harmattan", "Harmattan", [
        ("Harmattan_400Regular.ttf", "Harmattan-Regular.ttf"),
        ("Harmattan_700Bold.ttf", "Harmattan-Bold.ttf")]),
]

# The standard icon set, in its rounded (selected) and outlined forms; the
# packages ship WOFF only, converted here to TTF.
ICON_SCOPE = "@fontsource"
ICON_FONTS = [
    ("material-icons-round", "material-icons-round-latin-400-normal.woff", "MaterialIconsRound-Regular.ttf"),
    ("material-icons-outlined", "material-icons-outlined-latin-400-normal.woff",
     "MaterialIconsOutlined-Regular.ttf"),
]


def npm_install():
    SCRATCH.mkdir(parents=True, exist_ok=True)
    package_json = SCRATCH / "package.json"
    if not package_json.exists():
        package_json.write_text(json.dumps({"name": "velu-font-scratch", "private": True}))
    packages = [f"{SCOPE}/{name}" for name, _, _ in FAMILIES]
    packages += [f"{ICON_SCOPE}/{name}" for name, _, _ in ICON_FONTS]
    subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--silent", *packages],
                   cwd=SCRATCH, check=True)


def package_dir(name, scope=SCOPE):
    return SCRATCH / "node_modules" / scope / name


def package_version(name, scope=SCOPE):
    return json.loads((package_dir(name, scope) / "package.json").read_text())["version"]


def copy_icon_fonts():
    rows = []
    for package, woff, target_name in ICON_FONTS:
        font = TTFont(package_dir(package, ICON_SCOPE) / "files" / woff)
        font.flavor = None
        font.save(OUT / target_name)
        rows.append(f"| {target_name} | {ICON_SCOPE}/{package} | {package_version(package, ICON_SCOPE)} |")
    licence = package_dir(ICON_FONTS[0][0], ICON_SCOPE) / "LICENSE"
    (OUT / "MaterialIcons-LICENSE.txt").write_text(licence.read_text(encoding="utf-8"), encoding="utf-8")
    return rows


def standard_ofl_body():
    """The SIL OFL 1.1 text below the copyright lines, taken from a package that ships it."""
    for name, _, _ in FAMILIES:
        text_path = package_dir(name) / "LICENSE_FONT"
        if text_path.exists():
            text = text_path.read_text(encoding="utf-8")
            start = text.find("This Font Software is licensed under the SIL Open Font License")
            if start >= 0 and "PREAMBLE" in text and "END OF TERMS" not in text[:start]:
                return text[start:].rstrip() + "\n"
    sys.exit("no package ships the OFL text")


def copyright_line(font_path):
    name = TTFont(font_path)["name"]
    record = name.getName(0, 3, 1, 0x409) or name.getName(0, 1, 0, 0)
    return record.toUnicode().strip()


def licence_text(package, first_font):
    shipped = package_dir(package) / "LICENSE_FONT"
    if shipped.exists():
        return shipped.read_text(encoding="utf-8").rstrip() + "\n"
    return copyright_line(first_font) + "\n\n" + standard_ofl_body()


def shift_glyph(glyf, glyph_name, dx):
    glyph = glyf[glyph_name]
    if glyph.isComposite():
        for component in glyph.components:
            component.x += dx
    elif glyph.numberOfContours > 0:
        glyph.coordinates.translate((dx, 0))
    glyph.recalcBounds(glyf)


def ink_of(glyf, glyph_name):
    glyph = glyf[glyph_name]
    if glyph.numberOfContours == 0:
        return None
    glyph.recalcBounds(glyf)
    return glyph.xMin, glyph.xMax


# Space between the inks of the two widest neighbouring Arabic digits, in font units.
ARABIC_DIGIT_GAP = 24


def centre_digits(glyf, hmtx, names, width):
    """Gives every glyph in `names` the advance `width` with its ink centred.

    Simple glyphs first: a composite digit (Extended Arabic-Indic zero and one
    reuse the Arabic-Indic outlines) is measured after the glyph it is built
    from has moved, so it is moved once, not twice."""
    ordered = sorted(names, key=lambda n: glyf[n].isComposite())
    for n in ordered:
        ink = ink_of(glyf, n)
        if ink is None:
            hmtx[n] = (width, 0)
            continue
        x_min, x_max = ink
        lsb = (width - (x_max - x_min)) // 2
        dx = lsb - x_min
        if dx:
            shift_glyph(glyf, n, dx)
        hmtx[n] = (width, lsb)


def drop_digit_kerning(font, digit_glyphs):
    if "GPOS" not in font:
        return
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if sub.LookupType == 9:
                sub = sub.ExtSubTable
            if sub.LookupType != 2 or sub.Format != 1:
                continue
            for first, pair_set in zip(sub.Coverage.glyphs, sub.PairSet):
                if first not in digit_glyphs:
                    continue
                kept = [r for r in pair_set.PairValueRecord if r.SecondGlyph not in digit_glyphs]
                pair_set.PairValueRecord = kept
                pair_set.PairValueCount = len(kept)


def make_tabular(source, target):
    font = TTFont(source)
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    glyf = font["glyf"]
    digit_glyphs = set()
    for base in (0x30, 0x660, 0x6F0):
        names = [cmap[base + i] for i in range(10)]
        digit_glyphs.update(names)
        if base == 0x30:
            # Latin figures already share one advance upstream.
            continue
        # An Arabic set takes the narrowest common advance that keeps its widest
        # digits apart: the widest advance would leave the thin one (U+0661,
        # U+06F1) in so wide a cell that "۱۵" reads as two numbers.
        inks = [ink_of(glyf, n) for n in names]
        width = max(x_max - x_min for x_min, x_max in inks) + ARABIC_DIGIT_GAP
        centre_digits(glyf, hmtx, names, width)
    drop_digit_kerning(font, digit_glyphs)
    for table in ("hdmx", "LTSH", "VDMX"):
        if table in font:
            del font[table]
    for record in font["name"].names:
        text = record.toUnicode()
        renamed = text.replace(UPSTREAM_FAMILY, TABULAR_FAMILY).replace(UPSTREAM_PS, TABULAR_PS)
        if record.nameID == 3:
            renamed = f"{TABULAR_PS}-tabular;{renamed}"
        if renamed != text:
            record.string = renamed
    font.save(target)
    check_tabular(target)


def check_tabular(path):
    font = TTFont(path)
    cmap = font.getBestCmap()
    for base in (0x30, 0x660, 0x6F0):
        widths = {font["hmtx"][cmap[base + i]][0] for i in range(10)}
        if len(widths) != 1:
            sys.exit(f"{path}: digits from U+{base:04X} still have widths {sorted(widths)}")


def write_provenance(shipped, icon_rows):
    lines = [
        "# Fonts",
        "",
        "Written by tools/fetch_fonts.py from the npm packages below (SIL Open Font License 1.1;",
        "each family's licence text is `<Family>-OFL.txt` beside its files).",
        "",
        "| family registered as | package | version | files |",
        "|---|---|---|---|",
    ]
    for package, stem, files in shipped:
        lines.append(f"| {stem} | {SCOPE}/{package} | {package_version(package)} | "
                     + ", ".join(files) + " |")
    lines += [
        "",
        f"`{TABULAR_PS}-*.ttf` are a Modified Version of IBM Plex Sans Arabic (400, 500, 600, 700):",
        "every digit of the Latin, Arabic-Indic and Extended Arabic-Indic sets shares one advance per",
        "set (the Arabic sets the narrowest that keeps their widest digits apart, outline centred) and",
        "the kerning between two digits is removed, so",
        "figures are tabular without the OpenType 'tnum' feature, which the upstream font lacks",
        "and Qt 6.4 cannot switch on. As the licence's Reserved Font Name \"Plex\" requires, the",
        f"modified copy carries its own name, \"{TABULAR_FAMILY}\"; the application registers it",
        "under the interface family name IBMPlexSansArabic (a font substitution inside the",
        "process, not a font name). The copyright notice and licence are unchanged in",
        "IBMPlexSansArabic-OFL.txt.",
        "",
        "Harmattan's package carries no licence file: Harmattan-OFL.txt is the font's own",
        "copyright notice (its name table) followed by the standard OFL 1.1 text.",
        "",
        "Icon fonts (WOFF converted to TTF, glyphs unchanged; licence in MaterialIcons-LICENSE.txt):",
        "",
        "| file | package | version |",
        "|---|---|---|",
        *icon_rows,
        "",
    ]
    (OUT / "README.md").write_text("\n".join(lines), encoding="utf-8")


def main():
    npm_install()
    OUT.mkdir(parents=True, exist_ok=True)
    for old in OUT.glob("*.ttf"):
        old.unlink()
    shipped = []
    for package, stem, files in FAMILIES:
        names = []
        for relative, target_name in files:
            source = package_dir(package) / relative
            target = OUT / target_name
            if package == "ibm-plex-sans-arabic":
                make_tabular(source, target)
            else:
                shutil.copyfile(source, target)
            names.append(target_name)
        first = package_dir(package) / files[0][0]
        (OUT / f"{stem}-OFL.txt").write_text(licence_text(package, first), encoding="utf-8")
        shipped.append((package, stem, names))
    write_provenance(shipped, copy_icon_fonts())
    print(f"fonts written to {OUT}")


if __name__ == "__main__":
    main()
