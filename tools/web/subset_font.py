#!/usr/bin/env python3
"""Cuts a font down to the characters the game can show, for a small browser download.

    subset_font.py FONT OUT_FONT FOLDER...

Keeps every character found in the text files under the folders (the content, and the code
for its own few words), with printable ASCII and the whole kana blocks besides. The cut font
has a name of its own: the original font's licence lets a changed font go out only under
another name. Needs fontTools (Debian: python3-fonttools).
"""
import pathlib
import re
import sys

from fontTools import subset, ttLib

# Always there, whatever the content says today: ASCII, CJK punctuation, hiragana,
# katakana, the full-width forms.
ALWAYS = [(0x20, 0x7E), (0x3000, 0x303F), (0x3040, 0x309F), (0x30A0, 0x30FF), (0xFF01, 0xFF5E)]
NAME = "Railbook Gothic"


def characters(folders):
    found = set()
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if not path.is_file():
                continue
            try:
                text = path.read_bytes().decode("utf-8")
            except UnicodeDecodeError:
                continue  # a sound or a picture
            found.update(text)
            # JSON may write a character as an escape.
            found.update(chr(int(code, 16)) for code in re.findall(r"\\u([0-9a-fA-F]{4})", text))
    for first, last in ALWAYS:
        found.update(chr(c) for c in range(first, last + 1))
    return {c for c in found if c.isprintable() or c == "\u3000"}


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: subset_font.py FONT OUT_FONT FOLDER...")
    source, out, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    text = "".join(sorted(characters(folders)))

    options = subset.Options()
    options.hinting = False  # the atlas rasterizes without hints
    options.desubroutinize = True
    options.name_IDs = [0, 13, 14]  # copyright and licence; the names follow
    options.notdef_outline = True
    font = ttLib.TTFont(source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)

    names = font["name"]
    for name_id, value in [(1, NAME), (2, "Regular"), (3, NAME + " (subset)"), (4, NAME),
                           (6, NAME.replace(" ", "") + "-Regular")]:
        names.setName(value, name_id, 3, 1, 0x409)
        names.setName(value, name_id, 1, 0, 0)
    pathlib.Path(out).parent.mkdir(parents=True, exist_ok=True)
    font.save(out)
    print(f"subset_font: {len(text)} characters, {pathlib.Path(out).stat().st_size} bytes")


if __name__ == "__main__":
    main()
