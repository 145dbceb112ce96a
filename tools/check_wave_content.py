#!/usr/bin/env python3
"""Compares the built-in big-assessment content (content/assess/ig_en_wave_tarl_egra_v1.json) with
the written description it was typed from, field by field, so a typing slip cannot hide.

usage: check_wave_content.py <description.md> [content.json]
       check_wave_content.py --write <description.md> <content.json>   (types the set in from the text)

The description is the markdown text that lists the three forms (a "`WAVE_A` "…":" heading with
Paragraph, Real words, Made-up, Letter sounds, Letter grid, Word grid, Passage and Questions
bullets) and the intro and praise scripts. Exit status 1 lists each difference.
"""
import json
import re
import sys
import unicodedata

def q(s):
    return re.findall(r'"([^"]*)"', s)

def lines_to_part(lines):
    tokens, breaks = [], []
    for line in lines:
        tokens += line.split(" ")
        breaks.append(len(tokens) - 1)
    return tokens, breaks

def watch(text):
    return [{"index": int(i), "tag_hint": t, "note": n} for i, t, n in re.findall(r'(\d+) `([A-Z]-[a-z]+)` "([^"]*)"', text)]

def first_sentence_end(tokens):
    for i, t in enumerate(tokens):
        if re.search(r'[.?!]["”’)\]]?$', t):
            return i
    return len(tokens) - 1

def parse_form(fid, label, block):
    m = re.search(r'- Paragraph: (.*?); watch (.*)', block)
    p_tokens, p_breaks = lines_to_part(q(m.group(1)))
    paragraph = {"total_words": len(p_tokens), "early_stop_sentence_end_index": first_sentence_end(p_tokens),
                 "line_breaks": p_breaks, "tokens": p_tokens, "igbo_watch_indices": watch(m.group(2))}
    rw = re.search(r'- Real words: (.*)', block).group(1)
    real = [{"word": w, "structure": s, "target_check": c} for w, s, c in re.findall(r'(\w+) \((\w+), `(\w+)`\)', rw)]
    nw = re.search(r'Made-up: practice (\w+); (.*)', block)
    nonwords = {"practice_item": nw.group(1),
                "items": [{"word": w, "phonemes": p.split(" ")} for w, p in re.findall(r'(\w+) /([^/]+)/', nw.group(2))]}
    ls = re.search(r'- Letter sounds: (.*)', block).group(1)
    letters = [{"grapheme": g, "display_alt": g, "target_ipa": i, "igbo_trap_type": t}
               for g, i, t in re.findall(r'(\w) (/[^/]+/) `(\w+)`', ls)]
    letter_grid = re.search(r'- Letter grid: (.*)\.\s*$', block, re.M).group(1).split(" ")
    word_grid = re.search(r'- Word grid: (.*)\.\s*$', block, re.M).group(1).split(" ")
    m = re.search(r'- Passage "([^"]+)" \((\d+) words, first line (\d+)\): (.*?); watch (.*)', block)
    o_tokens, o_breaks = lines_to_part(q(m.group(4)))
    qline = re.search(r'- Questions: (.*)', block).group(1)
    questions = []
    for part in re.split(r'; (?=`W[ABC]_Q)', qline):
        mq = re.match(r'`(\w+)` (literal|inferential), (\d+), (\d+), "([^"]*)" / "([^"]*)" \((.*)\)\.?$', part.strip())
        questions.append({"q_id": mq.group(1), "type": mq.group(2).upper(), "unlock_after_word_index": int(mq.group(3)),
                          "answer_sentence_index": int(mq.group(4)), "en_prompt": mq.group(5),
                          "ig_support_prompt": mq.group(6), "expected_concepts": [c.strip() for c in mq.group(7).split(", ")]})
    orf = {"title": m.group(1), "time_limit_sec": 60, "total_words": int(m.group(2)), "first_line_words": int(m.group(3)),
           "line_breaks": o_breaks, "tokens": o_tokens, "igbo_watch_indices": watch(m.group(5)),
           "comprehension_questions": questions}
    return {"form_id": fid, "label": label, "needs_review": True,
            "gate": {"paragraph": paragraph, "real_words": real, "nonwords": nonwords, "letter_sounds": letters},
            "letter_grid": {"time_limit_sec": 60, "row_length": 10, "items": letter_grid},
            "nonword_grid": {"time_limit_sec": 60, "row_length": 5, "items": word_grid},
            "orf": orf}

def parse(text):
    start = text.index("Big-assessment content (one built-in set")
    head = text[start:text.index("Form contents", start)]
    def field(name):
        return re.search(r'`' + name + r'` "([^"]+)"', head).group(1)
    out = {"bundle_id": "IG_EN_WAVE_TARL_EGRA_V1", "version": re.search(r'version "([^"]+)"', head).group(1),
           "unicode_normalization": "NFC",
           "intro_script": {k: field(k) for k in ("ig_greeting", "en_body", "ig_ready_check", "en_ready_check")},
           "praise_script": {"ig": field("ig"), "en": field("en")}, "forms": []}
    heads = list(re.finditer(r'^`(WAVE_[ABC])` "([^"]+)":$', text, re.M))
    end = text.index("**Interfaces**", heads[-1].start())
    for i, h in enumerate(heads):
        block = text[h.end():heads[i + 1].start() if i + 1 < len(heads) else end]
        out["forms"].append(parse_form(h.group(1), h.group(2), block))
    return json.loads(unicodedata.normalize("NFC", json.dumps(out, ensure_ascii=False)))

def diff(path, want, got, problems):
    if isinstance(want, dict) and isinstance(got, dict):
        for k in want.keys() | got.keys():
            diff(f"{path}.{k}", want.get(k), got.get(k), problems)
    elif isinstance(want, list) and isinstance(got, list) and len(want) == len(got):
        for i, (a, b) in enumerate(zip(want, got)):
            diff(f"{path}[{i}]", a, b, problems)
    elif want != got:
        problems.append(f"{path}: text has {want!r}, content has {got!r}")

def main():
    args = sys.argv[1:]
    if args and args[0] == "--write" and len(args) == 3:
        data = parse(open(args[1], encoding="utf-8").read())
        with open(args[2], "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False, indent=2)
            f.write("\n")
        return
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    want = parse(open(args[0], encoding="utf-8").read())
    got = json.load(open(args[1] if len(args) == 2 else "content/assess/ig_en_wave_tarl_egra_v1.json", encoding="utf-8"))
    problems = []
    diff("content", want, got, problems)
    # The written counts must agree with the typed passages.
    for f in got["forms"]:
        o = f["orf"]
        if o["total_words"] != len(o["tokens"]):
            problems.append(f"{f['form_id']} passage: {o['total_words']} words written, {len(o['tokens'])} typed")
        if o["first_line_words"] != o["line_breaks"][0] + 1:
            problems.append(f"{f['form_id']} passage: first line {o['first_line_words']} written, {o['line_breaks'][0] + 1} typed")
    for p in problems:
        print(p)
    print(f"{len(problems)} differences")
    sys.exit(1 if problems else 0)

if __name__ == "__main__":
    main()
