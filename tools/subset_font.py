#!/usr/bin/python3
"""Cuts the literacy font (Andika, from Debian's fonts-sil-andika) down to the letters English and Igbo need
and writes WOFF2 files and the font's licence into the given folder, for the web build to pick up.

A cut-down font is a modified version under its licence, and "Andika" is a reserved font name, so the
subset carries a name of its own (FAMILY below); the copyright and licence notices are kept.

Usage: subset_font.py OUT_DIR
"""
import sys
from pathlib import Path

from fontTools import subset

SOURCE = Path("/usr/share/fonts/truetype/andika")
DOC = Path("/usr/share/doc/fonts-sil-andika")
FACES = {"literacy-regular.woff2": "Andika-Regular.ttf", "literacy-bold.woff2": "Andika-Bold.ttf"}
FAMILY = "Rodi Literacy"
POSTSCRIPT_FAMILY = "RodiLiteracy"

# Basic Latin, Latin-1, Latin Extended-A/B (ñ, ŋ), combining marks (tone marks on any vowel, dot below),
# Latin Extended Additional (ọ ị ụ ṅ with their tones precomposed), punctuation and the few symbols pages show.
UNICODES = "U+0020-007E,U+00A0-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A6,U+2190-2193,U+2212,U+2713,U+2717"
# Mark placement features stay so that a tone mark typed after a dotted vowel sits where it should.
FEATURES = "ccmp,mark,mkmk,kern,liga,locl,calt"


def licence_text() -> str:
    """The font's copyright lines and the OFL text, from the package's Debian copyright file."""
    out: list[str] = []
    collecting = False
    for line in (DOC / "copyright").read_text().splitlines():
        if line.strip() == "License: OFL-1.1-RFN":
            collecting = True
        elif collecting and line.startswith(" "):
            out.append("" if line.strip() == "." else line[1:])
        elif collecting and out:
            break
        else:
            collecting = False
    if not out:
        raise SystemExit("subset_font: no licence text found in " + str(DOC))
    header = (
        f"{FAMILY}: a modified version of Andika, cut down to the Latin letters and marks this program needs.\n"
        "It does not use the reserved font names.\n\n"
    )
    return header + "\n".join(out).strip() + "\n"


def rename(font) -> None:
    """Gives the subset its own family name wherever the name table carries the original one."""
    for record in font["name"].names:
        if record.nameID not in (1, 3, 4, 6, 16, 17, 18, 21, 22):
            continue
        text = record.toUnicode()
        new = text.replace("Andika", POSTSCRIPT_FAMILY if record.nameID == 6 else FAMILY)
        if record.nameID == 3:
            # The unique id names the maker, itself a reserved name; the modified font's id is its own.
            new = new.replace("SIL International: ", "")
        if new != text:
            record.string = new
    if "CFF " in font:
        raise SystemExit("subset_font: CFF fonts are not expected")


def main() -> None:
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for target, source in FACES.items():
        opts = subset.Options()
        opts.flavor = "woff2"
        opts.layout_features = FEATURES.split(",")
        opts.name_IDs = ["*"]
        opts.notdef_outline = True
        font = subset.load_font(str(SOURCE / source), opts)
        s = subset.Subsetter(opts)
        s.populate(unicodes=subset.parse_unicodes(UNICODES))
        s.subset(font)
        rename(font)
        subset.save_font(font, str(out / target), opts)
        font.close()
    (out / "OFL.txt").write_text(licence_text())


if __name__ == "__main__":
    main()
