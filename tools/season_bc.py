#!/usr/bin/env python3
"""Writes content/seasons/season_b.json and season_c.json from tools/season_{b,c}_data.py, then checks them
with the native core: every lesson passes the season checks, the little books are decodable at their band
and lesson (MINIBOOK), and the group-2 sentences at P4 are decodable for that group (P4_SENTENCES).

  python3 tools/season_bc.py [b|c ...] [--no-write]
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import season_bc_common as common  # noqa: E402

CLI = os.path.join(ROOT, "build", "bin", "vrd-core")
SEASONS = {"b": ("SEASON_B", "SB", "season_b_data", "season_b.json"),
           "c": ("SEASON_C", "SC", "season_c_data", "season_c.json")}


def call(op, args):
    p = subprocess.run([CLI, "call", op, "--stdin"], input=json.dumps(args), capture_output=True, text=True)
    return json.loads(p.stdout)


def check(content):
    problems = []
    v = call("programme.validateSeasonLessons", [content["lessons"]])
    ans = v.get("value", v)
    if not ans.get("ok"):
        problems += [f"{e['path']}: {e['message']}" for e in ans["errors"]]
    # The library accepts a season only when every lesson and red alert passes: try it in Season A's place.
    trial = dict(content, pack="SEASON_A")
    lib = call("programme.seasonLibrary", [[trial]])
    if not lib.get("ok"):
        problems.append(f"library refuses it: {lib}")
    for l in content["lessons"]:
        code = l["lesson_id"]
        for band in ("B1", "B2"):
            text = " ".join(l["minibooks"][band]["pages"])
            problems += decodable(f"{code} {band} book", text, band, code, "MINIBOOK")
        p4 = next(s for s in l["screens"] if s["screen_id"] == "P4")
        lines = [w for w in p4["big_screen_ui"]["left"]["widgets"] if w["type"] == "SENTENCES"][0]["lines"]
        problems += decodable(f"{code} P4 sentences", " ".join(lines), "B2", code, "P4_SENTENCES")
        p3 = next(s for s in l["screens"] if s["screen_id"] == "P3")
        words = []
        for w in p3["big_screen_ui"]["left"]["widgets"]:
            if w["type"] in ("SOUND_BUTTONS", "WORD_CHAIN"):
                words += [x.replace("|", "") for x in w["words"]]
        problems += decodable(f"{code} P3 words", " ".join(words), "B1", code, "P4_SENTENCES")
    return problems


def decodable(label, text, band, code, kind):
    r = call("programme.checkDecodableAt", [text, band, code])
    if not r.get("ok"):
        return [f"{label}: {r}"]
    iss = call("programme.decodabilityIssues", [r["value"], kind])
    out = iss.get("value", [])
    return [f"{label}: {m}" for m in out]


def main():
    which = [a for a in sys.argv[1:] if a in SEASONS] or list(SEASONS)
    write = "--no-write" not in sys.argv
    bad = 0
    for key in which:
        pack, abbr, module, fname = SEASONS[key]
        data = __import__(module)
        content = common.season(pack, abbr, data.LESSONS)
        problems = check(content)
        for p in problems:
            print(f"{pack} {p}")
        bad += len(problems)
        if write and not problems:
            with open(os.path.join(ROOT, "content", "seasons", fname), "w", encoding="utf-8") as f:
                json.dump(content, f, ensure_ascii=False, indent=1)
                f.write("\n")
            print(f"wrote {fname}: {len(content['lessons'])} lessons")
        elif problems:
            print(f"{fname} not written: {len(problems)} problems")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
