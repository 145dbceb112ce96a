#!/usr/bin/python3
"""Cuts the literacy font (Andika, from Debian's fonts-sil-andika) down to the letters English and Igbo need
and writes WOFF2 files and the font's licence into the given folder, for the web build to pick up.

Usage: subset_font.py OUT_DIR
"""
import gzip
import sys
from pathlib import Path

from fontTools import subset

SOURCE = Path("/usr/share/fonts/truetype/andika")
DOC = Path("/usr/share/doc/fonts-sil-andika")
FACES = {"andika-regular.woff2": "Andika-Regular.ttf", "andika-bold.woff2": "Andika-Bold.ttf"}

# Basic Latin, Latin-1, Latin Extended-A/B (ñ, ŋ), combining marks (tone marks on any vowel, dot below),
# Latin Extended Additional (ọ ị ụ ṅ with their tones precomposed), punctuation and the few symbols pages show.
UNICODES = "U+0020-007E,U+00A0-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A6,U+2190-2193,U+2212,U+2713,U+2717"
# Mark placement features stay so that a tone mark typed after a dotted vowel sits where it should.
FEATURES = "ccmp,mark,mkmk,kern,liga,locl,calt"


def licence_text() -> str:
    """The OFL text with the font's copyright line, from the Debian copyright file (plain or compressed)."""
    for name in ("OFL.txt", "OFL.txt.gz"):
        p = DOC / name
        if p.exists():
            return (gzip.open(p, "rt") if p.suffix == ".gz" else p.open()).read()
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
    header = "Andika, cut down to the Latin letters and marks this program needs.\n\n"
    return header + "\n".join(out).strip() + "\n"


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
        subset.save_font(font, str(out / target), opts)
        font.close()
    (out / "OFL.txt").write_text(licence_text())


if __name__ == "__main__":
    main()
