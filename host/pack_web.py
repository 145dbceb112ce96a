#!/usr/bin/env python3
# Writes the resource list that packs the built pages into the desktop host, one compressed
# entry per file, and leaves the list untouched when nothing changed so the packing step reruns
# only when the file set does (the packed files themselves are tracked through a depfile).
import os
import sys
from xml.sax.saxutils import escape, quoteattr


def main() -> int:
    if len(sys.argv) < 3:
        print("usage: pack_web.py OUT.xml BUNDLE DIR[=MOUNT] ...", file=sys.stderr)
        return 2
    out, bundle = sys.argv[1], sys.argv[2]
    entries = []
    for arg in sys.argv[3:]:
        folder, _, mount = arg.partition("=")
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
    # The packing step's depfile: the bundle depends on every packed file's contents.
    def dep(path: str) -> str:
        return path.replace("\\", "\\\\").replace(" ", "\\ ").replace("#", "\\#").replace("$", "$$")
    deps = dep(bundle) + ": " + " ".join(dep(full) for _, full in entries) + "\n"
    write_if_changed(bundle + ".d", deps)
    write_if_changed(out, text)
    return 0


def write_if_changed(path: str, text: str) -> None:
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


if __name__ == "__main__":
    sys.exit(main())
