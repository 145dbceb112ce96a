#!/usr/bin/env python3
"""Builds the core's Unicode tables (normalisation, case mapping, combining marks) from the
Unicode Character Database, as sorted arrays the core searches by halving.

Usage: gen_unicode_tables.py <UCD folder> <output .cpp>
"""
import os
import re
import sys

HANGUL_S_BASE, HANGUL_S_COUNT = 0xAC00, 11172


def parse_unicode_data(path):
    """Yields (code point, fields) for every assigned code point, expanding First/Last ranges."""
    first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) < 15:
                continue
            cp = int(fields[0], 16)
            name = fields[1]
            if name.endswith(", First>"):
                first = cp
                continue
            if name.endswith(", Last>"):
                for c in range(first, cp + 1):
                    yield c, fields
                first = None
                continue
            yield cp, fields


def parse_property_ranges(path, wanted):
    """Returns {property: [(start, end)]} for the named properties of a UCD property file."""
    out = {p: [] for p in wanted}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [p.strip() for p in line.split(";")]
            if parts[1] not in out:
                continue
            lo, _, hi = parts[0].partition("..")
            out[parts[1]].append((int(lo, 16), int(hi or lo, 16)))
    return {p: merge_ranges(r) for p, r in out.items()}


def merge_ranges(ranges):
    merged = []
    for lo, hi in sorted(ranges):
        if merged and lo <= merged[-1][1] + 1:
            merged[-1] = (merged[-1][0], max(hi, merged[-1][1]))
        else:
            merged.append((lo, hi))
    return merged


def ranges_of(cps_with_value):
    """Groups sorted (code point, value) into (start, end, value) runs of consecutive code points."""
    runs = []
    for cp, v in cps_with_value:
        if runs and runs[-1][1] == cp - 1 and runs[-1][2] == v:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp, v])
    return runs


def read_version(ucd):
    with open(os.path.join(ucd, "DerivedNormalizationProps.txt"), encoding="utf-8") as f:
        m = re.search(r"DerivedNormalizationProps-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not m:
        sys.exit("cannot find the Unicode version in DerivedNormalizationProps.txt")
    return m.group(1)


def emit_array(out, name, values, per_line=12):
    out.append(f"extern const uint32_t {name}[] = {{")
    for i in range(0, len(values), per_line):
        out.append("  " + ", ".join(f"0x{v:X}" for v in values[i:i + per_line]) + ",")
    if not values:
        out.append("  0,")
    out.append("};")
    out.append(f"extern const size_t {name}Size = {len(values)};")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_unicode_tables.py <UCD folder> <output .cpp>")
    ucd, target = sys.argv[1], sys.argv[2]
    version = read_version(ucd)

    ccc = {}
    marks = []
    letters = []
    decomp = {}  # canonical mappings only, one level deep
    lower = {}
    upper = {}
    for cp, fields in parse_unicode_data(os.path.join(ucd, "UnicodeData.txt")):
        if fields[2].startswith("M"):
            marks.append(cp)
        if fields[2].startswith("L"):
            letters.append(cp)
        if int(fields[3]) != 0:
            ccc[cp] = int(fields[3])
        d = fields[5]
        if d and not d.startswith("<"):
            decomp[cp] = [int(x, 16) for x in d.split()]
        if fields[13]:
            lower[cp] = [int(fields[13], 16)]
        if fields[12]:
            upper[cp] = [int(fields[12], 16)]

    # Full mappings from SpecialCasing replace the simple ones, except those that depend on
    # language or context; a page's toLowerCase applies only Final_Sigma, done in code.
    with open(os.path.join(ucd, "SpecialCasing.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = [p.strip() for p in line.split(";")]
            if len(parts) > 4 and parts[4]:
                continue
            cp = int(parts[0], 16)
            for table, field in ((lower, parts[1]), (upper, parts[3])):
                mapped = [int(x, 16) for x in field.split()]
                if mapped == [cp]:
                    table.pop(cp, None)
                else:
                    table[cp] = mapped

    props = parse_property_ranges(os.path.join(ucd, "DerivedNormalizationProps.txt"),
                                  ["Full_Composition_Exclusion"])
    excluded = set()
    for lo, hi in props["Full_Composition_Exclusion"]:
        excluded.update(range(lo, hi + 1))
    core = parse_property_ranges(os.path.join(ucd, "DerivedCoreProperties.txt"),
                                 ["Cased", "Case_Ignorable"])

    def full_decomposition(cp):
        if cp not in decomp:
            return [cp]
        return [x for part in decomp[cp] for x in full_decomposition(part)]

    # Primary composites: two-part canonical mappings not excluded from composition
    # (Full_Composition_Exclusion already covers singletons and non-starter mappings).
    compose = sorted((m[0], m[1], cp) for cp, m in decomp.items()
                     if len(m) == 2 and cp not in excluded)

    ccc_runs = ranges_of(sorted(ccc.items()))
    mark_runs = ranges_of([(cp, 1) for cp in sorted(marks)])
    letter_runs = ranges_of([(cp, 1) for cp in sorted(letters)])

    decomp_pool, decomp_index = [], []
    for cp in sorted(decomp):
        full = full_decomposition(cp)
        decomp_index += [cp, len(decomp_pool) << 8 | len(full)]
        decomp_pool += full

    # Case tables: a single code point maps directly; a longer result points into the pool
    # with the top bit set (offset << 8 | length).
    def case_table(table, pool):
        index = []
        for cp in sorted(table):
            m = table[cp]
            if len(m) == 1:
                index += [cp, m[0]]
            else:
                index += [cp, 0x80000000 | len(pool) << 8 | len(m)]
                pool += m
        return index

    case_pool = []
    lower_index = case_table(lower, case_pool)
    upper_index = case_table(upper, case_pool)

    out = [
        f"// Unicode {version} tables for normalisation, case mapping and the accent fold.",
        "// Generated by tools/gen_unicode_tables.py from the Unicode Character Database; do not edit.",
        "#include <cstddef>",
        "#include <cstdint>",
        "",
        "namespace vrd::text::ucd {",
        "",
        f'extern const char kVersion[] = "{version}";',
        "// start, end, combining class",
    ]
    emit_array(out, "kCcc", [v for run in ccc_runs for v in run])
    out.append("// start, end of general category M")
    emit_array(out, "kMarks", [v for run in mark_runs for v in run[:2]])
    out.append("// start, end of general category L")
    emit_array(out, "kLetters", [v for run in letter_runs for v in run[:2]])
    out.append("// start, end")
    emit_array(out, "kCased", [v for r in core["Cased"] for v in r])
    emit_array(out, "kCaseIgnorable", [v for r in core["Case_Ignorable"] for v in r])
    out.append("// code point, offset << 8 | length into kDecompPool (full canonical decomposition)")
    emit_array(out, "kDecomp", decomp_index)
    emit_array(out, "kDecompPool", decomp_pool)
    out.append("// first, second, composite; sorted by first then second")
    emit_array(out, "kCompose", [v for t in compose for v in t])
    out.append("// code point, mapping (or 0x80000000 | offset << 8 | length into kCasePool)")
    emit_array(out, "kLower", lower_index)
    emit_array(out, "kUpper", upper_index)
    emit_array(out, "kCasePool", case_pool)
    out += ["", "}  // namespace vrd::text::ucd", ""]

    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    tmp = target + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    os.replace(tmp, target)


if __name__ == "__main__":
    main()
