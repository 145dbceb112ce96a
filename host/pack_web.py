#!/usr/bin/env python3
# Writes the resource list that packs the built pages into the desktop host, one compressed
# entry per file, and leaves the list untouched when nothing changed so the packing step reruns
# only when the file set does (the packed files themselves are tracked through a depfile).
import os
import sys
from xml.sax.saxutils import escape, quoteattr


def main() -> int:
    if len(sys.argv) < 3:
        print("usage: pack_web.py OUT.xml DIR[=MOUNT] ...", file=sys.stderr)
        return 2
    out = sys.argv[1]
    entries = []
    for spec in sys.argv[2:]:
        folder, _, mount = spec.partition("=")
        mount = mount.strip("/")
        if not os.path.isdir(folder):
            print(f"pack_web.py: no such folder: {folder}", file=sys.stderr)
            return 1
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                full = os.path.abspath(os.path.join(root, name))
                rel = os.path.relpath(full, os.path.abspath(folder)).replace(os.sep, "/")
                alias = "web/" + (mount + "/" if mount else "") + rel
                entries.append((alias, full))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<gresources>", '  <gresource prefix="/vrd">']
    for alias, full in entries:
        lines.append(f'    <file compressed="true" alias={quoteattr(alias)}>{escape(full)}</file>')
    lines += ["  </gresource>", "</gresources>", ""]
    text = "\n".join(lines)
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except FileNotFoundError:
        pass
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
