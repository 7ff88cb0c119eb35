#!/usr/bin/python3
"""Cuts the game's fonts down to the characters its text table uses, for the browser build.

The game looks for each face as assets' fonts/<file> before asking fontconfig (see
src/platform/text/font_face.cpp, which names the same families, styles and files). The page
build runs this once and packs the output folder as the assets' "fonts" folder:

    /usr/bin/python3 tools/fonts/subset_fonts.py --out <packed assets>/fonts

Needs Debian's fonttools (python3-fonttools), fontconfig and the font packages that
scripts/install-deps installs. Prints one line per face with its size.
"""
import argparse
import concurrent.futures
import glob
import os
import sqlite3
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))

# family, style, file name in the assets' fonts folder (the same table as font_face.cpp)
FACES = [
    ("Noto Sans CJK SC", "Regular", "NotoSansCJKsc-Regular.otf"),
    ("Noto Sans CJK TC", "Regular", "NotoSansCJKtc-Regular.otf"),
    ("Noto Sans CJK JP", "Regular", "NotoSansCJKjp-Regular.otf"),
    ("Noto Sans CJK SC", "Bold", "NotoSansCJKsc-Bold.otf"),
    ("Noto Sans CJK TC", "Bold", "NotoSansCJKtc-Bold.otf"),
    ("Noto Sans CJK JP", "Bold", "NotoSansCJKjp-Bold.otf"),
    ("Comfortaa", "Bold", "Comfortaa-Bold.ttf"),
    ("DejaVu Sans", "Book", "DejaVuSans.ttf"),
    ("DejaVu Sans", "Bold", "DejaVuSans-Bold.ttf"),
]

# Besides the table: what the game writes itself (numbers, names typed into the feedback
# form) and the replacement character.
EXTRA = [range(0x20, 0x7F), range(0xA0, 0x180), range(0x2010, 0x2027), [0x20AC, 0x2122, 0xFFFD]]


def table_characters(sql_dir):
    """Every character of every column of LocalizedText, from the database's SQL sources."""
    db = sqlite3.connect(":memory:")
    for path in sorted(glob.glob(os.path.join(sql_dir, "*.sql"))):
        with open(path, encoding="utf-8") as f:
            db.executescript(f.read())
    chars = set()
    for row in db.execute("SELECT * FROM LocalizedText"):
        for value in row:
            if isinstance(value, str):
                chars.update(ord(c) for c in value)
    for r in EXTRA:
        chars.update(r)
    return chars


def locate(family, style):
    """(file, face index) through fontconfig: the face whose first family and style match."""
    fmt = "%{file}|%{index}|%{family[0]}|%{style[0]}\n"
    out = subprocess.run(["fc-list", f"{family}:style={style}", "--format", fmt],
                         capture_output=True, text=True, check=False).stdout
    for line in out.splitlines():
        parts = line.split("|")
        if len(parts) == 4 and parts[2] == family and parts[3] == style:
            return parts[0], int(parts[1] or 0)
    return None


def cut(source, index, chars, out_path):
    font = TTFont(source, fontNumber=index, lazy=False)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False  # the game rasterises without hints
    options.desubroutinize = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    font.save(out_path)


def cut_face(face, chars, out_dir):
    """One face: (its line for the log, or None when the system has no such face)."""
    family, style, file = face
    where = locate(family, style)
    if not where:
        return None
    out_path = os.path.join(out_dir, file)
    cut(where[0], where[1], chars, out_path)
    return f"{file}: {os.path.getsize(out_path) // 1024} KiB from {where[0]}#{where[1]}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="folder to write the cut fonts into")
    ap.add_argument("--sql-dir", default=os.path.join(ROOT, "assets", "Scripts", "Database"),
                    help="the database's SQL sources (default: the repository's)")
    ap.add_argument("--jobs", type=int, default=1, help="faces cut at once (each loads a "
                    "whole CJK collection: about 0.5 GB of memory)")
    args = ap.parse_args()
    chars = table_characters(args.sql_dir)
    os.makedirs(args.out, exist_ok=True)
    missing = 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        lines = pool.map(cut_face, FACES, [chars] * len(FACES), [args.out] * len(FACES))
        for (family, style, _), line in zip(FACES, lines):
            if line is None:
                print(f"subset_fonts: {family} {style} not found (scripts/install-deps)",
                      file=sys.stderr)
                missing += 1
            else:
                print(line)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
