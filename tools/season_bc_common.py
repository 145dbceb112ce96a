"""Shared scaffolding for the Season B and C lesson content (tools/season_b_data.py, season_c_data.py).

Every lesson-specific text is authored in the data modules; this module only lays the authored pieces
into the lesson record the season validators expect, so both seasons share one shape.
Run `python3 tools/season_bc.py` to write content/seasons/season_b.json and season_c.json and to check
them with the native core (build/bin/vrd-core).
"""
import unicodedata

CHECKPOINTS = [
    ("TRANSITION", "Time to move: into your groups."),
    ("SOFT_PING", "Halfway: A3 changes table."),
    ("ROTATION", "Children stay. A1 and A2 change groups."),
    ("SOFT_PING", "Halfway: A3 changes table."),
    ("TRANSITION", "Reading buddies."),
    ("SOFT_PING", "Buddies: swap who reads."),
    ("CELEBRATION", "Game time, then fold your little book."),
]

# The course outline, the same for every season: focus texts, Jolly group labels, new sounds.
B1 = {
    "L01": ("Group 1: s, a, t. Pure sounds, no added “uh”.", "Group 1a", ["s", "a", "t"]),
    "L02": ("Group 1: i, p, n. First CVC words.", "Group 1b", ["i", "p", "n"]),
    "L03": ("Group 2: c, k, ck, e.", "Group 2a", ["c_k", "e"]),
    "L04": ("Group 2: h, r, m, d. First three-word phrases.", "Group 2b", ["h", "r", "m", "d"]),
    "L05": ("Group 3: g, o, u.", "Group 3a", ["g", "o", "u"]),
    "L06": ("Group 3: l, f, b. All 18 sounds of Groups 1–3.", "Group 3b", ["l", "f", "b"]),
    "L07": ("Review Groups 1–3. First 7 tricky words: I, the, he, she, me, we, be.", "Review 1–3", []),
    "L08": ("Real and made-up words: blend, do not guess.", "Review 1–3", []),
    "L09": ("Step into Group 4: ai, j, oa.", "Group 4a", ["ai", "j", "oa"]),
    "L10": ("Group 4: ee, or. Reading short sentences alone. Review the 7 tricky words.", "Group 4b", ["ee", "or"]),
    "L11": ("Mystery box: dictation with Groups 1–4 and the 7 tricky words.", "Review 1–4", []),
    "L12": ("Show and share.", "Review 1–4", []),
}
B2 = {
    "L01": ("Group 4: ai, j, oa.", "Group 4a", ["ai", "j", "oa"]),
    "L02": ("Group 4: ie, ee, or.", "Group 4b", ["ie", "ee", "or"]),
    "L03": ("Group 5: z, w, ng.", "Group 5a", ["z", "w", "ng"]),
    "L04": ("Group 5: v, oo (long and short).", "Group 5b", ["v", "oo_long", "oo_short"]),
    "L05": ("Group 6: y, x, ch.", "Group 6a", ["y", "x", "ch"]),
    "L06": ("Group 6: sh, th (both sounds; th is shown, not corrected). Tricky words I, the.", "Group 6b",
            ["sh", "th_voiced", "th_unvoiced"]),
    "L07": ("Group 7: qu, ou, oi. Tricky words he, she, me, we, be.", "Group 7a", ["qu", "ou", "oi"]),
    "L08": ("Group 7: ue, er, ar. All 42 sounds. Two-beat words. Tricky words was, to, do, are, all.", "Group 7b",
            ["ue", "er", "ar"]),
    "L09": ("Tricky word of; review all 13. Reading a short passage smoothly.", "Step 1", []),
    "L10": ("Sound pairs review. Three “find it” and two “think” questions. Review the 13 tricky words.", "Step 1", []),
    "L11": ("Reading a story with no sound buttons (42 sounds, 13 tricky words); fixing own mistakes.", "Step 1", []),
    "L12": ("Show and share.", "Step 1", []),
}
INT = {
    "L01": "Blends st-, sp-. Review the 13 tricky words.",
    "L02": "Blends tr-, gr-, br-. One-minute paired reading.",
    "L03": "Magic e: a_e, i_e. Tricky words you, your, come, some, said.",
    "L04": "Magic e: o_e, u_e, e_e. Tricky words here, there, they, go, no.",
    "L05": "Other spellings: ay, oy, ea. Tricky words so, my, one, by, only, old, like, have, live, give.",
    "L06": "End blends -nd, -st and cl-. First one-minute reading check.",
    "L07": "Other spellings: igh, ow (two sounds). Tricky words little, down, what, when, why, where, who, which.",
    "L08": "Other spellings: ir, ur, ew, aw / au / al.",
    "L09": "Word-end y (happy, sky); a vowel at the end of a beat says its name (ba-by). Spot-the-mistake reading.",
    "L10": "Mind map, then write 3–4 linked sentences.",
    "L11": "Tricky words bingo with all 28 from Step 2. Last one-minute reading check.",
    "L12": "Show and share.",
}
ADV = {
    "L01": "Check-in reading; go through all 72 tricky words. Four-part reading bookmark: predict, ask, clear up, sum up.",
    "L02": "Grammar: nouns (black). Capital letters.",
    "L03": "Grammar: pronouns (pink). Full stops, question marks, exclamation marks. Tricky words any, many, more.",
    "L04": "Grammar: verbs (red). Plan my own story #1. Tricky words before, other, were.",
    "L05": "Grammar: adjectives (blue). Make sentences longer. Tricky words because, want, saw.",
    "L06": "Reading buddy training: pause, prompt, praise. Tricky words put, could, should.",
    "L07": "Grammar: adverbs (orange), -ly words. Tricky words would, right, two.",
    "L08": "Grammar: joining words (purple). Write my own book #2. Tricky words four, goes, does.",
    "L09": "Soft c, soft g and ph; the light vowel in long words (orange). 90-second close-the-book summary. Tricky words made, their, once.",
    "L10": "Word endings -ed, -ing, -er, -est. Clapping long words (un-der-stand). Lead a group talk. Tricky words upon, always, also.",
    "L11": "The last tricky words: eight, love, cover, after, every, mother, father (all 72). air, ear, are. Own book goes home to read to the family.",
    "L12": "Show families the pause, prompt, praise way.",
}
# Warm-up cards: the week's new sounds of both foundation groups, or a review set.
FLASHCARDS = {
    "L01": ["s", "a", "t", "ai", "j", "oa"],
    "L02": ["i", "p", "n", "ie", "ee", "or"],
    "L03": ["c_k", "e", "z", "w", "ng"],
    "L04": ["h", "r", "m", "d", "v", "oo_long", "oo_short"],
    "L05": ["g", "o", "u", "y", "x", "ch"],
    "L06": ["l", "f", "b", "sh", "th_voiced", "th_unvoiced"],
    "L07": ["b", "d", "qu", "ou", "oi"],
    "L08": ["ue", "er", "ar"],
    "L09": ["ai", "j", "oa"],
    "L10": ["ee", "or"],
    "L11": ["ai", "oa", "ee", "or", "ch", "sh"],
    "L12": ["ai", "oa", "ee", "or", "ar", "er"],
}

ARM_IDS = {"c": "c_k", "k": "c_k", "ck": "c_k", "ss": "s", "ll": "l", "ff": "f", "zz": "z", "tt": "t",
           "gg": "g", "oo": "oo_long", "th": "th_unvoiced"}


def nfc(v):
    if isinstance(v, str):
        return unicodedata.normalize("NFC", v)
    if isinstance(v, list):
        return [nfc(x) for x in v]
    if isinstance(v, dict):
        return {nfc(k): nfc(x) for k, x in v.items()}
    return v


def arm_word(boxes):
    """"s|a|t" or "b|oo/oo_short|k" → an arm-tap word with its sound ids."""
    ids, letters = [], ""
    for box in boxes.split("|"):
        text, _, explicit = box.partition("/")
        letters += text
        ids.append(explicit or ARM_IDS.get(text, text))
    return {"word": letters, "phonemes": ids}


def lesson(abbr, code, L):
    """Lays one lesson's authored pieces (dict L) into a season lesson record."""
    n = int(code[1:])
    b1f, b1g, b1p = B1[code]
    b2f, b2g, b2p = B2[code]
    tracks = {"B1": {"focus": b1f, "jolly_group": b1g}, "B2": {"focus": b2f, "jolly_group": b2g},
              "INT": {"focus": INT[code]}, "ADV": {"focus": ADV[code]}}
    if b1p:
        tracks["B1"]["phonemes"] = b1p
    if b2p:
        tracks["B2"]["phonemes"] = b2p
    cards = FLASHCARDS[code]
    story = L["story"]
    b1w = L["p3_words"]
    # The week's red alert and its pair battle go to the group whose new sounds it is about.
    alert_b2 = L.get("alert_side") == "B2"
    pairs = {"type": "MINIMAL_PAIRS", "pairs": [{"left": a, "right": b} for a, b in L["alert"]["pairs"]]}
    left3 = [{"type": "SOUND_BUTTONS", "words": b1w},
             {"type": "ARM_TAP", "words": [arm_word(w) for w in L["arm_tap"]]},
             {"type": "WORD_CHAIN", "words": L["chain"]}]
    if not alert_b2:
        left3.append(pairs)
    if L.get("b1_tricky"):
        left3.insert(1, {"type": "TRICKY_WORDS", "words": L["b1_tricky"]})
    left4 = [{"type": "SOUND_BUTTONS", "words": L["p4_words"]}]
    if L.get("b2_tricky"):
        left4.append({"type": "TRICKY_WORDS", "words": L["b2_tricky"]})
    left4.append({"type": "MASK_DICTATION", "words": L["p4_dictation"]})
    left4.append({"type": "SENTENCES", "lines": L["p4_sentences"], "hide_buttons": code in ("L11", "L12")})
    if alert_b2:
        left4.append(pairs)
    chain_plain = " → ".join(w.replace("|", "") for w in L["chain"])
    b1, b2 = L["books"]["B1"], L["books"]["B2"]
    int_card, adv_card = f"{abbr}-INT-{code}", f"{abbr}-ADV-{code}"
    a = L["alert"]
    sounds_shown = ", ".join(c.replace("_long", "").replace("_short", "").replace("_voiced", "")
                             .replace("_unvoiced", "").replace("c_k", "c k") for c in cards)
    screens = [
        {"screen_id": "P1", "layout_mode": "WHOLE_CLASS",
         "teacher_actions": {
             "A1": f"Hold up each sound card ({sounds_shown}) and say the pure sound once; the class echoes.",
             "A2": "Lead the action for each sound with the whole class, slowly the first time.",
             "A3": f"Walk the back rows and listen for {a['watch'][0]}."},
         "teacher_cues": {"A1": "Card up. Pure sound. Class echoes.", "A2": "Lead the actions.",
                          "A3": "Listen at the back."},
         "student_actions": {"ALL": "Say each sound with its action."},
         "big_screen_ui": {"flashcards": cards}},
        {"screen_id": "P2", "layout_mode": "WHOLE_CLASS",
         "teacher_actions": {
             "A1": f"Read “{story['title']}” page by page, pointing under each word.",
             "A2": f"Point to the pictures and ask: {story['ask']}",
             "A3": "Before the last page, ask the class to say its last word together."},
         "teacher_cues": {"A1": "Read and point.", "A2": "Ask about the pictures.", "A3": "Class says the last word."},
         "student_actions": {"ALL": "Listen, then say the last word together."},
         "big_screen_ui": {"flashcards": [], "story": {
             "title": story["title"],
             "pages": [dict({"text": t, "picture": {"brief": brief, "placeholder_id": f"ph-{abbr.lower()}-{code.lower()}-{pid}"}},
                            **({"glosses": [{"word": w, "ig": ig} for w, ig in gl]} if gl else {}))
                       for t, brief, pid, gl in story["pages"]],
             "completion": {"page": len(story["pages"]), "word": story["last"]}}}},
        {"screen_id": "P3", "layout_mode": "SPLIT_STATION",
         "teacher_actions": {
             "A1": f"Lead the sound buttons for {', '.join(w.replace('|', '') for w in b1w)}: touch each sound, then sweep and say the word.",
             "A2": f"Run the word chain with bottle caps ({chain_plain}), one change at a time.",
             "A3": "Start with the INT card at the table, then move to ADV at halfway."},
         "teacher_cues": {"A1": "Touch, say, sweep.", "A2": "One cap changes each time.", "A3": "INT first, ADV at the bell."},
         "student_actions": {"B1": "Touch each sound, then say the word.", "INT": "Read your mission card.",
                             "ADV": "Read your passage quietly."},
         "big_screen_ui": {
             "left": dict({"track": "B1"}, **({} if alert_b2 else {"red_alert": a["screen"]}), widgets=left3),
             "right": {"INT": {"card_id": int_card, "instruction": "Read the words, then the three sentences.",
                               "first_half": "TEACHER_LED"},
                       "ADV": {"card_id": adv_card, "instruction": "Read the passage twice, then tell it to a friend.",
                               "first_half": "SELF_PACED"}}}},
        {"screen_id": "P4", "layout_mode": "SPLIT_STATION",
         "teacher_actions": {
             "A1": L["p4_a1"],
             "A2": "Dictate the mask words with bottle caps, then listen to each child read one sentence.",
             "A3": "Change tables: ADV with you first, INT works alone."},
         "teacher_cues": {"A1": "Sounds first, then sentences.", "A2": "Caps, then one sentence each.",
                          "A3": "ADV first now."},
         "student_actions": {"B2": "Read the sentences; touch the buttons if you need them.",
                             "INT": "Finish your card.", "ADV": "Talk about your passage."},
         "big_screen_ui": {
             "left": dict({"track": "B2"}, **({"red_alert": a["screen"]} if alert_b2 else {}), widgets=left4),
             "right": {"INT": {"card_id": int_card, "instruction": "Write two of the words from memory.",
                               "first_half": "SELF_PACED"},
                       "ADV": {"card_id": adv_card, "instruction": L["adv_question"], "first_half": "TEACHER_LED"}}}},
        {"screen_id": "P5", "layout_mode": "BUDDY_ENGINE",
         "teacher_actions": {
             "A1": f"Pair each reader with a buddy and hand out “{b1['title']}” and “{b2['title']}”.",
             "A2": "Listen in on two pairs and praise clean last sounds.",
             "A3": "Listen in on two other pairs; help a pair that is stuck to sound out, not guess."},
         "teacher_cues": {"A1": "Pairs and books.", "A2": "Praise clean last sounds.", "A3": "Sound out, not guess."},
         "student_actions": {"ALL": "Read your little book to your buddy, then swap."},
         "big_screen_ui": {"reading": {"B1": b1["title"], "B2": b2["title"]}}},
        {"screen_id": "P6", "layout_mode": "GAME_AND_FOLD",
         "teacher_actions": {
             "A1": "Call out each word; the class shows thumbs up for a real word, thumbs down for a made-up one.",
             "A2": "Keep score for both teams on the board.",
             "A3": "Stand by any child who is stuck and sound the word out together."},
         "student_actions": {"ALL": "Real word or made-up word?"},
         "big_screen_ui": {"part": "GAME", "game_id": "REAL_OR_ALIEN", "tiers": L["game"]["tiers"],
                           "alien_words": L["game"]["alien"]}},
        {"screen_id": "P7", "layout_mode": "GAME_AND_FOLD",
         "teacher_actions": {
             "A1": "Show the class how to fold the little book, one fold at a time.",
             "A2": "Hand out the books and check that each has a name on it.",
             "A3": "Collect the caps and mats and tidy up."},
         "student_actions": {"ALL": "Fold your little book and take it home."},
         "big_screen_ui": {"part": "FOLD", "reminder": "Read the little book with your family this week."}},
    ]

    def book(band, bk):
        base = f"{abbr.lower()}-{band.lower()}-{code.lower()}"
        out = {"title": bk["title"]}
        if bk.get("warmup"):
            out["warmup"] = bk["warmup"]
        out["pages"] = bk["pages"]
        out["pictures"] = [f"{base}-p{i}" if i not in (2, 8) else None for i in range(1, 9)]
        return out

    qa = L["qa"]
    tiers = {"LITERAL": {"question": qa["literal"][0], "answer": qa["literal"][1],
                         "igbo_hint": [{"word": w, "ig": ig} for w, ig in qa["literal"][2]]},
             "SEQUENCE": {"question": qa["sequence"][0], "listen_for": qa["sequence"][1]},
             "INFERENCE": {"question": qa["inference"][0], "listen_for": qa["inference"][1]},
             "MORAL": {"question": qa["moral_q"][0], "listen_for": qa["moral_q"][1]}}
    if len(qa["sequence"]) > 2:
        tiers["SEQUENCE"]["igbo_hint"] = [{"word": w, "ig": ig} for w, ig in qa["sequence"][2]]
    return nfc({
        "lesson_id": code,
        "theme": {"en": L["theme"][0], "ig": L["theme"][1]},
        "red_alert": a["short"],
        "tracks": tracks,
        "checkpoints": [{"chime": c, "banner": b} for c, b in CHECKPOINTS],
        "screens": screens,
        "minibooks": {"B1": book("B1", b1), "B2": book("B2", b2)},
        "tiered_qa": {"story_title": story["title"], "moral": qa["moral"], "tiers": tiers, "needs_review": True},
        "needs_review": True,
    })


def red_alert(code, a):
    out = {"lesson_id": code, "focus": a["focus"], "screen": a["screen"], "teacher": a["teacher"],
           "examples": [{"say": s, "not": n} for s, n in a["examples"]],
           "pairs": [{"left": l, "right": r, "focus": a["pair_focus"]} for l, r in a["pairs"]],
           "accent": {"let_go": a["let_go"], "watch": a["watch"]},
           "model_only": a.get("model_only", "Say the word once the right way and move on; do not ask a child to repeat it in front of the class."),
           "needs_review": True}
    return nfc(out)


def cards(code, theme, c):
    n = int(code[1:])
    out = []
    for track in ("INT", "ADV"):
        words, sentences, passage = c[track]
        out.append(nfc({"number": n, "title": theme, "track": track, "lesson_id": code, "words": words,
                        "sentences": sentences, "passage": passage}))
    return out


def season(pack, abbr, lessons):
    content = {"pack": pack, "needs_review": True, "lessons": [], "red_alerts": {}, "mission_cards": [],
               "mission_sheets": []}
    for code, L in lessons.items():
        content["lessons"].append(lesson(abbr, code, L))
        content["red_alerts"][code] = red_alert(code, L["alert"])
        cs = cards(code, L["theme"][0], L["cards"])
        content["mission_cards"] += cs
        content["mission_sheets"] += [dict(c) for c in cs]
    return content
