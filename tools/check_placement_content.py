#!/usr/bin/env python3
"""Compares the built-in placement content (content/assess/ig_en_tarl_egra_v1.json) with the
written description it was typed from, field by field, so a typing slip cannot hide.

usage: check_placement_content.py <description.md> [content.json]

The description is the markdown text that lists the two forms ("Form A, …" / "Form B, …"
bullets), the assent script, the scoring rules and the tag labels. Exit status 1 lists each
difference.
"""
import json
import re
import sys

def q(s):
    return re.findall(r'"([^"]*)"', s)

def parse_form(block):
    out = {}
    m = re.search(r'- Paragraph \((\d+) words, first sentence ends at index (\d+)\), lines: (.*?)\. Watch: (.*)', block)
    out["p_total"], out["p_stop"] = int(m.group(1)), int(m.group(2))
    out["p_lines"] = q(m.group(3))
    out["p_watch"] = [(int(i), t, n) for i, t, n in re.findall(r'(\d+) `([A-Z]-[a-z]+)` "([^"]*)"', m.group(4))]
    m = re.search(r'- Story \((\d+) words, (\d+) s\), lines: (.*?)\. Watch: (.*)', block)
    out["s_total"], out["s_limit"] = int(m.group(1)), int(m.group(2))
    out["s_lines"] = q(m.group(3))
    out["s_watch"] = [(int(i), t, n) for i, t, n in re.findall(r'(\d+) `([A-Z]-[a-z]+)` "([^"]*)"', m.group(4))]
    qline = re.search(r'- Questions: (.*)', block).group(1)
    qs = []
    for part in re.split(r'; (?=`F[AB]_Q)', qline):
        m = re.match(r'`(\w+)` (literal|inferential), after (?:word )?(\d+), "([^"]*)" / "([^"]*)" \((.*)\)\.?$', part.strip())
        qs.append((m.group(1), m.group(2).upper(), int(m.group(3)), m.group(4), m.group(5), [c.strip() for c in m.group(6).split(", ")]))
    out["questions"] = qs
    rw = re.search(r'- Real words: (.*)', block).group(1)
    out["real"] = [(w, s, c) for w, s, c in re.findall(r'(\w+) \((\w+), `(\w+)`\)', rw)]
    nw = re.search(r'- Made-up words: practice "(\w+)"; (.*)', block)
    out["practice"] = nw.group(1)
    out["nonwords"] = [(w, p.split(" ")) for w, p in re.findall(r'(\w+) /([^/]+)/', nw.group(2))]
    ls = re.search(r'- Letter sounds[^:]*: (.*)', block).group(1)
    out["letters"] = [(g, d, i, t) for g, d, i, t in re.findall(r'(\w) (\w) (/[^/]+/) `(\w+)`', ls)]
    return out

def from_json(f):
    p, s = f["paragraph"], f["story_orf"]
    def lines(part):
        toks, out, start = part["tokens"], [], 0
        for b in part["line_breaks"]:
            out.append(" ".join(toks[start:b + 1]))
            start = b + 1
        return out
    return {
        "p_total": p["total_words"], "p_stop": p["early_stop_sentence_end_index"], "p_lines": lines(p),
        "p_watch": [(w["index"], w["tag_hint"], w["note"]) for w in p["igbo_watch_indices"]],
        "s_total": s["total_words"], "s_limit": s["time_limit_sec"], "s_lines": lines(s),
        "s_watch": [(w["index"], w["tag_hint"], w["note"]) for w in s["igbo_watch_indices"]],
        "questions": [(x["q_id"], x["type"], x["unlock_after_word_index"], x["en_prompt"], x["ig_support_prompt"], x["expected_concepts"]) for x in s["comprehension_questions"]],
        "real": [(r["word"], r["structure"], r["target_check"]) for r in f["real_words"]],
        "practice": f["nonwords"]["practice_item"],
        "nonwords": [(n["word"], n["phonemes"]) for n in f["nonwords"]["items"]],
        "letters": [(l["grapheme"], l["display_alt"], l["target_ipa"], l["igbo_trap_type"]) for l in f["letter_sounds"]],
    }

def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    text = open(sys.argv[1], encoding="utf-8").read()
    content = json.load(open(sys.argv[2] if len(sys.argv) == 3 else "content/assess/ig_en_tarl_egra_v1.json", encoding="utf-8"))
    problems = []
    def same(what, want, got):
        if want != got:
            problems.append(f"{what}: text has {want!r}, content has {got!r}")
    a = text.index("Form A, \"Parallel Form A")
    b = text.index("Form B, \"Parallel Form B")
    end = text.index("Labels: forms", b)
    for fid, label, block in (("FORM_A", re.search(r'Form A, "([^"]+)"', text[a:]).group(1), text[a:b]),
                              ("FORM_B", re.search(r'Form B, "([^"]+)"', text[b:]).group(1), text[b:end])):
        form = next(f for f in content["forms"] if f["form_id"] == fid)
        same(f"{fid} label", label, form["label"])
        want, got = parse_form(block), from_json(form)
        for k in want:
            same(f"{fid} {k}", want[k], got[k])
    same("greeting", re.search(r'`igbo_greeting` "([^"]+)"', text).group(1), content["assent_script"]["igbo_greeting"])
    same("prompt", re.search(r'`prompt_summary` "([^"]+)"', text).group(1), content["assent_script"]["prompt_summary"])
    tags = dict(re.findall(r'`([AE]-[a-z]+)` "([^"]+)"', text[text.index("Tags: accent"):text.index("`tag_counts` has exactly")]))
    for group in ("accent_exempt", "decoding_errors"):
        for e in content["igbo_tag_dictionary"][group]:
            same(f"tag {e['code']}", tags.get(e["code"]), e["label"])
    rules = text[text.index("- `scoring_rules`:"):text.index("- `igbo_tag_dictionary`")]
    for k, v in re.findall(r'`(\w+)` ([\d.]+)', rules.split("`promotion_thresholds`")[0]):
        same(f"rule {k}", float(v), float(content["scoring_rules"][k]))
    same("bundle", ("IG_EN_TARL_EGRA_V1", "1.0.0", "NG_IGBO_L1_EN_L2"),
         (content["bundle_id"], content["version"], content["locale_context"]))
    for p in problems:
        print(p)
    print(f"{len(problems)} differences")
    sys.exit(1 if problems else 0)

if __name__ == "__main__":
    main()
