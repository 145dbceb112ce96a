#!/usr/bin/env python3
"""Season A lessons L02-L12, written by hand below and laid out in the shape of L01.

    python3 tools/season_a.py          # rewrite content/seasons/season_a.json (L01 kept as it is)
    python3 tools/season_a.py --check  # also ask the native core: lesson checks, little books,
                                       # and every word the F1/F2 children read at their lesson

The committed JSON is what ships; this script only saves retyping the seven standard parts.
Every word a child reads is chosen by hand for what that child has been taught.
"""
import json
import os
import re
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEASON = os.path.join(ROOT, "content/seasons/season_a.json")
CLI = os.environ.get("VRD_CORE") or os.path.join(ROOT, "build/bin/vrd-core")

CHECKPOINTS = [
    ["TRANSITION", "Time to move: into your groups."],
    ["SOFT_PING", "Halfway: A3 changes table."],
    ["ROTATION", "Children stay. A1 and A2 change groups."],
    ["SOFT_PING", "Halfway: A3 changes table."],
    ["TRANSITION", "Reading buddies."],
    ["SOFT_PING", "Buddies: swap who reads."],
    ["CELEBRATION", "Game time, then fold your little book."],
]
FOLD_REMINDER = "Read the little book with your family this week."


def themes():
    src = open(os.path.join(ROOT, "core/programme/course.cpp"), encoding="utf-8").read()
    return {m[0]: (m[1], m[2]) for m in re.findall(r'\{"(L\d\d)", "([^"]+)", "([^"]+)"\}', src)}


def story_pages(pages):
    out = []
    for text, brief, pid, glosses in pages:
        p = {"text": text, "picture": {"brief": brief, "placeholder_id": pid}}
        if glosses:
            p["glosses"] = [{"word": w, "ig": ig} for w, ig in glosses]
        out.append(p)
    return out


def book(code, band, title, warmup, pages):
    stem = "sa-%s-%s" % (band.lower(), code.lower())
    b = {"title": title}
    if warmup:
        b["warmup"] = warmup
    b["pages"] = pages
    b["pictures"] = [None if i in (2, 8) else "%s-p%d" % (stem, i) for i in range(1, 9)]
    return b


def build(code, L, theme):
    num = int(code[1:])
    en, ig = theme
    alert = L["alert"]
    tracks = {}
    for band in ("B1", "B2"):
        t = {"focus": L[band]["focus"]}
        if L[band].get("group"):
            t["jolly_group"] = L[band]["group"]
        if L[band].get("phonemes"):
            t["phonemes"] = L[band]["phonemes"]
        tracks[band] = t
    tracks["INT"] = {"focus": L["INT"]["focus"]}
    tracks["ADV"] = {"focus": L["ADV"]["focus"]}
    int_card, adv_card = "SA-INT-" + code, "SA-ADV-" + code
    p1, p2, p3, p4, p6 = L["p1"], L["p2"], L["p3"], L["p4"], L["p6"]
    story = {"title": en, "pages": story_pages(p2["pages"]), "completion": {"page": len(p2["pages"]), "word": p2["last"]}}
    screens = [
        {
            "screen_id": "P1",
            "layout_mode": "WHOLE_CLASS",
            "teacher_actions": p1["actions"],
            "teacher_cues": p1["cues"],
            "student_actions": {"ALL": p1["children"]},
            "big_screen_ui": {"flashcards": p1["cards"]},
        },
        {
            "screen_id": "P2",
            "layout_mode": "WHOLE_CLASS",
            "teacher_actions": {
                "A1": "Read the story page by page, pointing under each word.",
                "A2": p2["a2"],
                "A3": "Ask the class to say the last word of the last page together.",
            },
            "student_actions": {"ALL": "Listen, then say the last word together."},
            "big_screen_ui": {"flashcards": [], "story": story},
        },
        {
            "screen_id": "P3",
            "layout_mode": "SPLIT_STATION",
            "teacher_actions": {"A1": p3["a1"], "A2": p3["a2"], "A3": "Start with the INT card at the table, then move to ADV at halfway."},
            "student_actions": {"B1": p3["children"], "INT": "Read your mission card.", "ADV": "Read your passage quietly."},
            "big_screen_ui": {
                "left": {"track": "B1", "red_alert": alert["screen"], "widgets": p3["widgets"]},
                "right": {
                    "INT": {"card_id": int_card, "instruction": p3["int"], "first_half": "TEACHER_LED"},
                    "ADV": {"card_id": adv_card, "instruction": p3["adv"], "first_half": "SELF_PACED"},
                },
            },
        },
        {
            "screen_id": "P4",
            "layout_mode": "SPLIT_STATION",
            "teacher_actions": {"A1": p4["a1"], "A2": p4["a2"], "A3": "Change tables: ADV with you first, INT works alone."},
            "student_actions": {"B2": p4["children"], "INT": "Finish your card.", "ADV": "Talk about your passage."},
            "big_screen_ui": {
                "left": {"track": "B2", "widgets": p4["widgets"]},
                "right": {
                    "INT": {"card_id": int_card, "instruction": p4["int"], "first_half": "SELF_PACED"},
                    "ADV": {"card_id": adv_card, "instruction": p4["adv"], "first_half": "TEACHER_LED"},
                },
            },
        },
        {
            "screen_id": "P5",
            "layout_mode": "BUDDY_ENGINE",
            "teacher_actions": {
                "A1": "Pair each reader with a buddy and hand out the little books.",
                "A2": L["p5"],
                "A3": "Listen in on two other pairs and note one child to hear again next week.",
            },
            "student_actions": {"ALL": "Read your little book to your buddy, then swap."},
            "big_screen_ui": {"reading": {"B1": L["books"]["B1"][0], "B2": L["books"]["B2"][0]}},
        },
        {
            "screen_id": "P6",
            "layout_mode": "GAME_AND_FOLD",
            "teacher_actions": {
                "A1": "Call out each word; the class shows thumbs up for a real word, thumbs down for a made-up one.",
                "A2": "Keep score for both teams.",
                "A3": "Stand by any child who is stuck and sound the word out together.",
            },
            "student_actions": {"ALL": "Real word or made-up word?"},
            "big_screen_ui": {"part": "GAME", "game_id": "REAL_OR_ALIEN", "tiers": p6["tiers"], "alien_words": p6["aliens"]},
        },
        {
            "screen_id": "P7",
            "layout_mode": "GAME_AND_FOLD",
            "teacher_actions": {
                "A1": "Show the class how to fold the little book.",
                "A2": "Hand out the books and check names.",
                "A3": L.get("p7", "Collect the caps and mats and tidy up."),
            },
            "student_actions": {"ALL": "Fold your little book and take it home."},
            "big_screen_ui": {"part": "FOLD", "reminder": FOLD_REMINDER},
        },
    ]
    books = {band: book(code, band, *L["books"][band]) for band in ("B1", "B2")}
    qa = L["qa"]
    tiers = {"LITERAL": {"question": qa["literal"][0], "answer": qa["literal"][1],
                         "igbo_hint": [{"word": w, "ig": i} for w, i in qa["literal"][2]]}}
    if "sequence" in qa:
        tiers["SEQUENCE"] = {"question": qa["sequence"][0], "listen_for": qa["sequence"][1]}
    tiers["INFERENCE"] = {"question": qa["inference"][0], "listen_for": qa["inference"][1]}
    tiers["MORAL"] = {"question": qa["moral_q"][0], "listen_for": qa["moral_q"][1]}
    lesson = {
        "lesson_id": code,
        "theme": {"en": en, "ig": ig},
        "red_alert": L["red_alert"],
        "tracks": tracks,
        "checkpoints": [{"chime": c, "banner": b} for c, b in CHECKPOINTS],
        "screens": screens,
        "minibooks": books,
        "tiered_qa": {"story_title": en, "moral": qa["moral"], "tiers": tiers, "needs_review": True},
        "needs_review": True,
    }
    red = {"lesson_id": code, "focus": alert["focus"], "screen": alert["screen"], "teacher": alert["teacher"],
           "examples": [{"say": s, "not": n} for s, n in alert["examples"]],
           "pairs": [{"left": l, "right": r, "focus": f} for l, r, f in alert["pairs"]],
           "accent": {"let_go": alert["let_go"], "watch": alert["watch"]}}
    if alert.get("model_only"):
        red["model_only"] = alert["model_only"]
    red["needs_review"] = True
    cards = []
    for track in ("INT", "ADV"):
        m = L["missions"][track]
        cards.append({"number": num, "title": en, "track": track, "lesson_id": code,
                      "words": m[0], "sentences": m[1], "passage": m[2]})
    return lesson, red, cards


def nfc(v):
    if isinstance(v, str):
        return unicodedata.normalize("NFC", v)
    if isinstance(v, list):
        return [nfc(x) for x in v]
    if isinstance(v, dict):
        return {nfc(k): nfc(x) for k, x in v.items()}
    return v


MODEL_ONLY = "Say the word once the right way and move on; do not ask a child to repeat it in front of the class."

# ---------------------------------------------------------------------------------------------
# The lessons. F1 (B1) and F2 (B2) texts use only the sounds and tricky words taught by that
# lesson; names of people and places are always readable.

LESSONS = {}

LESSONS["L02"] = {
    "B1": {"focus": "Group 1: i, p, n. First CVC words.", "group": "Group 1b", "phonemes": ["i", "p", "n"]},
    "B2": {"focus": "Group 4: ie, ee, or.", "group": "Group 4b", "phonemes": ["ie", "ee", "or"]},
    "INT": {"focus": "Blends tr-, gr-, br-. One-minute paired reading."},
    "ADV": {"focus": "Grammar: nouns (black). Capital letters."},
    "red_alert": "Short i and long ee: many children stretch the short i, so pin comes out as peen. Keep i short and quick in pin and sit; stretch ee only in words like feet and see.",
    "alert": {
        "focus": ["VOWEL_LENGTH"],
        "screen": "Short i in pin, long ee in feet. Keep them apart.",
        "teacher": "Many children stretch the short English i into ee, so sit sounds like seat and pin like peen. Model a short, quick i with a relaxed mouth, then a long smiling ee, and let the children feel the difference.",
        "examples": [["pin", "peen"], ["sit", "seet"], ["tip", "teep"]],
        "pairs": [["fit", "feet", "VOWEL_LENGTH"], ["sit", "seat", "VOWEL_LENGTH"], ["tin", "teen", "VOWEL_LENGTH"]],
        "let_go": ["or said with a light r at the end", "a slightly rolled r"],
        "watch": ["short i stretched into ee", "a vowel added after the last sound of tip"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["i", "p", "n"],
        "actions": {
            "A1": "Hold up the cards i, p and n and say each pure sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: a finger up with a small shake for i, one puff on the palm for p, a finger on the nose humming nnn for n.",
            "A3": "Walk the back rows and listen for a vowel added after p and n.",
        },
        "cues": {"A1": "Card up. Pure sound. Class echoes.", "A2": "Finger, puff, nose.", "A3": "Listen for pu and nu."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the pictures and ask what each person in the house is doing.",
        "pages": [
            ("The cock crowed, the sun came up, and everyone in Ada’s house woke up.",
             "A cock crows on a wall as the sun rises over a compound.", "ph-sa-l02-cock", [("sun", "anyanwụ")]),
            ("Mama put a pot of water on the fire, and Ada swept the yard with a broom.",
             "Mama cooks at a fire while Ada sweeps with a broom.", "ph-sa-l02-yard", [("broom", "aziza")]),
            ("Obi filled the buckets at the tap, and then they all ate bread and hot tea.",
             "Obi carries a bucket; the family eats breakfast together.", "ph-sa-l02-tea", [("bread", "achịcha")]),
        ],
        "last": "tea",
    },
    "p3": {
        "a1": "Lead the sound buttons: touch each dot and say the sound, then sweep and say the word.",
        "a2": "Run the word chain with bottle caps: change one cap at a time from sat to tin.",
        "children": "Touch each sound, then say the word.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["p|i|n", "t|i|n", "s|i|t", "n|a|p"]},
            {"type": "ARM_TAP", "words": [{"word": "pin", "phonemes": ["p", "i", "n"]},
                                          {"word": "tap", "phonemes": ["t", "a", "p"]},
                                          {"word": "it", "phonemes": ["i", "t"]}]},
            {"type": "WORD_CHAIN", "words": ["s|a|t", "s|i|t", "p|i|t", "p|i|n", "t|i|n"]},
        ],
        "int": "Read the tr-, gr- and br- words, then the three sentences.",
        "adv": "Find every noun in the passage and say it aloud.",
    },
    "p4": {
        "a1": "Read the new sounds ie, ee and or with the F2 group, then the sentences.",
        "a2": "Listen to each child read one sentence; praise a long ee.",
        "children": "Read the sentences; touch the buttons if you need them.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["t|ie", "f|ee|t", "f|or|k", "s|ee"]},
            {"type": "SENTENCES", "lines": ["Get up, Ada!", "Dad feeds a goat.", "Obi gets a cup and a fork."], "hide_buttons": False},
        ],
        "int": "Time each other reading the card for one minute.",
        "adv": "Write two sentences about your morning with capital letters.",
    },
    "p5": "Listen in on two pairs and praise a short, quick i.",
    "p6": {
        "tiers": {"B1": ["pin", "tip", "nas", "sint", "tisp"], "B2": ["feet", "fork", "feep", "nort", "liem"],
                  "INT_ADV": ["trip", "grin", "brick", "trog", "grap"]},
        "aliens": ["nas", "sint", "tisp", "feep", "nort", "liem", "trog", "grap"],
    },
    "books": {
        "B1": ("Tap, Tap!", ["p", "n", "tip", "pin", "tap"], [
            "Ada naps.", "Tap, tap, tap!", "Obi taps a pan.", "Ada sits.",
            "Ugo taps a tin.", "Tip, tap! Tip, tap!", "Ada pats Obi.", "Ada, Obi, Ugo sit.",
        ]),
        "B2": ("Get Up, Ada!", ["feet", "fork", "tie", "see"], [
            "Sun up! Get up, Ada!", "Ada sits up in bed.", "Mum has a hot pot.", "Dad feeds a goat.",
            "Obi gets a cup and a fork.", "Ada gets a red tie.", "Feet in socks! Get set!", "Ada and Obi run off.",
        ]),
    },
    "qa": {
        "literal": ("Who swept the yard?", "Ada swept the yard.", [("yard", "mbara ezi")]),
        "sequence": ("What did Mama do after everyone woke up?", "She put a pot of water on the fire."),
        "inference": ("Why does everyone in the house have a job in the morning?",
                      "So the work is done quickly and everyone can eat and get ready together."),
        "moral_q": ("What job can you do at home in the morning?", "Sweep, fetch water, wash plates, help a little brother or sister."),
        "moral": "Everyone helps at home.",
    },
    "missions": {
        "INT": (["trip", "trap", "grin", "grab", "brick", "bring"],
                ["Obi grabs a bucket at the tap.", "Ada grins at her brother.", "Dad brings a brick for the step."],
                ["Ada and Obi trot to the tap.", "Obi grabs the big bucket and brings it back.", "Ada grins: the trip was quick!"]),
        "ADV": (["morning", "broom", "bucket", "kitchen", "Enugu", "Sunday"],
                ["On Sunday morning, Ada swept the yard.", "Obi carried water from the tap to the kitchen.", "Their cousin came from Enugu to visit."],
                ["Every morning, the family in Ada’s house wakes up early.",
                 "Mama cooks, Ada sweeps the yard, and Obi fetches water.",
                 "By seven o’clock, everyone has eaten and is ready for the day."]),
    },
}

LESSONS["L03"] = {
    "B1": {"focus": "Group 2: c, k, ck, e.", "group": "Group 2a", "phonemes": ["c_k", "e"]},
    "B2": {"focus": "Group 5: z, w, ng.", "group": "Group 5a", "phonemes": ["z", "w", "ng"]},
    "INT": {"focus": "Magic e: a_e, i_e. Tricky words you, your, come, some, said."},
    "ADV": {"focus": "Grammar: pronouns (pink). Full stops, question marks, exclamation marks. Tricky words any, many, more."},
    "red_alert": "Hard endings: ck and ng are single sounds at the end of a word. Children often add a vowel (necku) or a g (sin-g). Model a crisp ck and a humming ng that simply stops.",
    "alert": {
        "focus": ["FINAL_CONSONANT"],
        "screen": "Stop at the last sound: neck, not necku; sing, not singi.",
        "teacher": "Igbo words end in a vowel, so children add one after ck and ng: neck becomes necku and sing becomes singi. Model the ck as one short click and the ng as a hum in the nose that stops. Nothing comes after it.",
        "examples": [["neck", "necku"], ["sing", "singi"], ["cat", "cati"]],
        "pairs": [["neck", "necku", "FINAL_CONSONANT"], ["sing", "singi", "FINAL_CONSONANT"], ["kick", "kicku", "FINAL_CONSONANT"]],
        "let_go": ["e said a little more open, as in Igbo", "z said softly"],
        "watch": ["a vowel added after ck", "a hard g added after ng"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["c_k", "e"],
        "actions": {
            "A1": "Hold up the cards c, k, ck and e; all three spellings make one sound. The class echoes.",
            "A2": "Lead the actions from the sound cards: click the fingers against the thumb for c, k and ck; one quick nod for e.",
            "A3": "Walk the back rows and listen for a vowel after the click.",
        },
        "cues": {"A1": "Three spellings, one sound.", "A2": "Click, then nod.", "A3": "Listen for cu and ku."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the red mat on each page and ask who is sitting on it now.",
        "pages": [
            ("Grandma Nkechi wove a new mat from palm leaves and dyed it bright red.",
             "Grandma weaves a mat from long palm leaves.", "ph-sa-l03-weave", [("mat", "ute"), ("red", "uhie")]),
            ("She gave it to Ada, and Ada carried it to the shade of the mango tree.",
             "Ada carries a rolled red mat to a mango tree.", "ph-sa-l03-tree", [("shade", "ndò")]),
            ("Ada’s friends came to look, so Ada made room and they all sat together.",
             "Four children sit close together on the red mat.", "ph-sa-l03-share", []),
        ],
        "last": "together",
    },
    "p3": {
        "a1": "Lead the sound buttons; ck has a dash because two letters make one sound.",
        "a2": "Run the word chain with bottle caps, from pat to tick.",
        "children": "Touch each sound, then say the word.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["c|a|t", "p|e|n", "n|e|ck", "k|i|t"]},
            {"type": "ARM_TAP", "words": [{"word": "cat", "phonemes": ["c_k", "a", "t"]},
                                          {"word": "pen", "phonemes": ["p", "e", "n"]},
                                          {"word": "neck", "phonemes": ["n", "e", "c_k"]}]},
            {"type": "WORD_CHAIN", "words": ["p|a|t", "p|e|t", "p|e|n", "t|e|n", "t|i|n", "t|i|ck"]},
        ],
        "int": "Read the magic-e words; trace the arc from the vowel to the e.",
        "adv": "Mark every full stop, question mark and exclamation mark in the passage.",
    },
    "p4": {
        "a1": "Read the new sounds z, w and ng with the F2 group, then the sentences.",
        "a2": "Listen to each child read one sentence; praise an ng that stops.",
        "children": "Read the sentences; touch the buttons if you need them.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["w|e|b", "z|i|p", "s|o|ng", "r|i|ng"]},
            {"type": "SENTENCES", "lines": ["Ada has a red mat.", "Ada sits on it and sings a song.", "Zip up, Obi! It is wet."], "hide_buttons": False},
        ],
        "int": "Write three magic-e words from memory.",
        "adv": "Change two sentences into questions.",
    },
    "p5": "Listen in on two pairs and praise a crisp ck at the end.",
    "p6": {
        "tiers": {"B1": ["neck", "kit", "seck", "kep", "nep"], "B2": ["wig", "song", "zong", "zeng", "wib"],
                  "INT_ADV": ["cake", "kite", "mape", "tibe"]},
        "aliens": ["seck", "kep", "nep", "zong", "zeng", "wib", "mape", "tibe"],
    },
    "books": {
        "B1": ("Ada’s Cat", ["c", "k", "e", "cat", "neck"], [
            "Ada’s cat naps.", "Ada’s cat sits in a tin.", "Tap, tap! A pen taps a tin.", "Ada’s cat kicks.",
            "Ada’s cat nips Obi.", "Obi can pet Ada’s cat.", "Pat, pat, pat.", "Ada’s cat naps in a tent.",
        ]),
        "B2": ("Ada’s Red Mat", ["wet", "song", "zip", "ring"], [
            "Ada has a red mat.", "It is soft and long.", "Ada sits on it and sings a song.", "Obi sits on it and sings.",
            "Rain! Ada’s red mat gets wet.", "Ada hangs it up on a peg.", "Sun! Zip, zap! It is not wet.", "Ada and Obi sit on it and sing.",
        ]),
    },
    "qa": {
        "literal": ("Who made the red mat?", "Grandma Nkechi made it.", [("mat", "ute")]),
        "sequence": ("Where did Ada take the mat?", "To the shade of the mango tree."),
        "inference": ("Why did Ada make room on her mat?", "She wanted her friends to sit with her; she was happy to share."),
        "moral_q": ("What is something you can share with a friend?", "A mat, a seat, food, a book, a game."),
        "moral": "Sharing makes room for all.",
    },
    "missions": {
        "INT": (["cake", "make", "game", "bike", "kite", "time"],
                ["Come and make a cake with me.", "Your kite is red and white.", "Ada said, “It is time to ride my bike.”"],
                ["Ada made a red kite with some sticks and paper.", "“Come and fly it with me,” she said to Obi.", "The kite rose up over the mango tree."]),
        "ADV": (["she", "he", "they", "it", "we", "her"],
                ["Grandma wove a mat. She dyed it red.", "Did Ada share her mat?", "What a bright red mat!"],
                ["Grandma Nkechi wove a new mat and gave it to Ada.",
                 "Were there many friends in the shade? Yes, there were more than four!",
                 "They all sat together, and nobody was left out."]),
    },
}

LESSONS["L04"] = {
    "B1": {"focus": "Group 2: h, r, m, d. First three-word phrases.", "group": "Group 2b", "phonemes": ["h", "r", "m", "d"]},
    "B2": {"focus": "Group 5: v, oo (long and short).", "group": "Group 5b", "phonemes": ["v", "oo_long", "oo_short"]},
    "INT": {"focus": "Magic e: o_e, u_e, e_e. Tricky words here, there, they, go, no."},
    "ADV": {"focus": "Grammar: verbs (red). Plan my own story #1. Tricky words before, other, were."},
    "red_alert": "Merge week: go back over the words of the last three lessons. Listen for a clean d at the end of red and mad, and for the two sounds of oo: long in moon, short in book.",
    "alert": {
        "focus": ["FINAL_CONSONANT", "VOWEL_LENGTH"],
        "screen": "Stop at the last sound: red, not redi. Moon is long, book is short.",
        "teacher": "In this review week, listen for the last sound of hen, ram and red: many children add i or u after d and m. With the F2 group, oo has two sounds: a long oo in moon and food, a short oo in book and good. Model both and let children hear the length.",
        "examples": [["red", "redi"], ["ram", "ramu"], ["book", "buuk"]],
        "pairs": [["red", "redi", "FINAL_CONSONANT"], ["ram", "ramu", "FINAL_CONSONANT"], ["pool", "pull", "VOWEL_LENGTH"]],
        "let_go": ["r rolled or tapped", "h said lightly"],
        "watch": ["a vowel added after d and m", "short oo in book made long"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["h", "r", "m", "d"],
        "actions": {
            "A1": "Hold up the cards h, r, m and d and say each pure sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: a warm breath on the palm for h, rolling fists for r, a hand on the cheek humming mmm for m, one knock on the desk for d.",
            "A3": "Walk the back rows and listen for a vowel after m and d.",
        },
        "cues": {"A1": "Card up. Pure sound. Class echoes.", "A2": "Breath, roll, hum, knock.", "A3": "Listen for mu and di."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the ram and the hen and ask which one is boasting.",
        "pages": [
            ("In Obi’s compound lived a proud ram with curly horns and a small brown hen.",
             "A ram with big curly horns stands beside a small brown hen.", "ph-sa-l04-pair", [("ram", "ebule"), ("hen", "ọkụkọ")]),
            ("Every morning the ram said, “My horns are the finest in the village,” but the hen just sat on her eggs.",
             "The ram lifts its head proudly; the hen sits quietly on a nest.", "ph-sa-l04-nest", []),
            ("When the rain came, the ram stood at the gate to keep the goats out, and the hen kept her chicks warm.",
             "The ram guards the gate in the rain; chicks hide under the hen.", "ph-sa-l04-rain", [("rain", "mmiri ozuzo")]),
            ("That night Obi’s father said, “You both did good work today.”",
             "Obi's father smiles at the ram and the hen by lamplight.", "ph-sa-l04-night", []),
        ],
        "last": "today",
    },
    "p3": {
        "a1": "Lead the sound buttons with the new sounds, then say each word in a three-word phrase: a red hen.",
        "a2": "Merge week: dictate the old words with bottle caps, then run the word chain.",
        "children": "Touch each sound, then say the word.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["h|e|n", "r|a|m", "m|a|d", "r|e|d"]},
            {"type": "MASK_DICTATION", "words": ["s|a|t", "p|i|n", "c|a|t", "n|e|ck"]},
            {"type": "WORD_CHAIN", "words": ["h|e|n", "p|e|n", "p|i|n", "p|i|t", "h|i|t", "h|a|t"]},
        ],
        "int": "Read the magic-e words, then the sentences with here and there.",
        "adv": "Underline every verb in the passage.",
    },
    "p4": {
        "a1": "Read the new sounds v and oo with the F2 group; sort the oo words into long and short.",
        "a2": "Listen to each child read one sentence.",
        "children": "Read the sentences; touch the buttons if you need them.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["v|a|n", "m|oo|n", "b|oo|k", "g|oo|d"]},
            {"type": "SENTENCES", "lines": ["A red hen sat on a nest.", "A ram took a look at a hen.", "Good hen!"], "hide_buttons": False},
        ],
        "int": "Write two sentences with here and there.",
        "adv": "Plan your own story: who, where, what goes wrong.",
    },
    "p5": "Listen in on two pairs and praise a clean d at the end of red.",
    "p6": {
        "tiers": {"B1": ["hen", "ram", "mep", "hend", "rint"], "B2": ["moon", "book", "vem", "boov", "loog"],
                  "INT_ADV": ["home", "cube", "these", "rone", "mube"]},
        "aliens": ["mep", "hend", "rint", "vem", "boov", "loog", "rone", "mube"],
    },
    "books": {
        "B1": ("A Hen and a Ram", ["h", "r", "m", "d", "hen", "ram"], [
            "A red hen and a ram.", "A hen pecks in a pen.", "A ram naps in a pen.", "Peck, peck! A hen pecks a ram.",
            "A ram is mad!", "A ram ran. A hen ran.", "Ada and Emeka had a snack.", "A hen naps. A ram naps.",
        ]),
        "B2": ("Good Hen!", ["moon", "book", "good", "van"], [
            "A red hen sat on a nest.", "A big ram stood in a pen.", "A ram took a look at a hen.", "Hop off, hen! Hop off!",
            "Hen sat on. Good hen!", "Soon an egg cracks. Peep! Peep!", "A vet in a van looks at it. Good!", "Hen and ram: good pals.",
        ]),
    },
    "qa": {
        "literal": ("What did the hen sit on every morning?", "Her eggs.", [("eggs", "akwa")]),
        "sequence": ("What did the ram and the hen do when the rain came?", "The ram kept the goats out at the gate; the hen kept her chicks warm."),
        "inference": ("Why did Obi’s father praise both animals?", "Each one did a useful job, even though the hen did not boast."),
        "moral_q": ("What is something you are good at?", "Any gift: helping, drawing, running, singing, reading."),
        "moral": "Each of us has a gift.",
    },
    "missions": {
        "INT": (["home", "rope", "bone", "cube", "tune", "these"],
                ["Here is a rope for the ram.", "They go home when the rain comes.", "There is no bone for the dog."],
                ["The ram and the hen live at Obi’s home.", "They go to the gate when the rain comes.", "Here the hen keeps her chicks warm."]),
        "ADV": (["boasted", "guarded", "kept", "stood", "praised", "sat"],
                ["The ram boasted about his horns.", "The hen sat on her eggs before the rain.", "Other animals were asleep."],
                ["Before the rain, the ram boasted every morning.",
                 "When the storm came, he guarded the gate while the hen protected her chicks.",
                 "Both of them were useful, and Obi’s father praised them."]),
    },
}

LESSONS["L05"] = {
    "B1": {"focus": "Group 3: g, o, u.", "group": "Group 3a", "phonemes": ["g", "o", "u"]},
    "B2": {"focus": "Group 6: y, x, ch.", "group": "Group 6a", "phonemes": ["y", "x", "ch"]},
    "INT": {"focus": "Other spellings: ay, oy, ea. Tricky words so, my, one, by, only, old, like, have, live, give."},
    "ADV": {"focus": "Grammar: adjectives (blue). Make sentences longer. Tricky words because, want, saw."},
    "red_alert": "x is two sounds glued together (k and s). Children often split it and add vowels: six becomes sikisi. Glue k and s into one quick sound and stop.",
    "alert": {
        "focus": ["CLUSTER", "FINAL_CONSONANT"],
        "screen": "Glue x together: six, not sikisi. Stop at the last sound: hot.",
        "teacher": "The letter x says two sounds, k and s, glued tight. Because Igbo keeps a vowel between consonants, children say sikisi for six and bokisi for box. Model six as one beat with a crisp ks at the end, and hot with a clean t.",
        "examples": [["six", "sikisi"], ["box", "bokisi"], ["hot", "hoti"]],
        "pairs": [["six", "sikisi", "CLUSTER"], ["box", "bokisi", "CLUSTER"], ["hot", "hoti", "FINAL_CONSONANT"]],
        "let_go": ["o said like Igbo ọ", "u in bus said a little rounder"],
        "watch": ["a vowel pushed into x", "a vowel added after g and t"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["g", "o", "u"],
        "actions": {
            "A1": "Hold up the cards g, o and u and say each pure sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: a hand on the throat for g, a circle in the air for o, thumbs down for u.",
            "A3": "Walk the back rows and listen for gu instead of a short g.",
        },
        "cues": {"A1": "Card up. Pure sound. Class echoes.", "A2": "Throat, circle, thumbs down.", "A3": "Listen for gu."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the bus and the people and ask what the weather is like.",
        "pages": [
            ("Ngozi and her mother waited at the motor park in Umuahia for the bus to Aba.",
             "A mother and daughter wait beside a yellow bus at a motor park.", "ph-sa-l05-park", [("bus", "ụgbọala")]),
            ("The bus was full and hot, and the conductor called, “Aba! Aba! One more!”",
             "A crowded bus; the conductor leans out of the door calling.", "ph-sa-l05-conductor", []),
            ("A kind woman gave Ngozi some cold water, and soon they reached the big market at Aba.",
             "A smiling woman hands Ngozi a bottle of water; the market is ahead.", "ph-sa-l05-water", [("water", "mmiri")]),
        ],
        "last": "Aba",
    },
    "p3": {
        "a1": "Lead the sound buttons with the new sounds, then read each word in a phrase: a hot sun.",
        "a2": "Run the word chain with bottle caps, from hot to pop.",
        "children": "Touch each sound, then say the word.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["h|o|t", "g|o|t", "s|u|n", "m|u|g"]},
            {"type": "ARM_TAP", "words": [{"word": "hot", "phonemes": ["h", "o", "t"]},
                                          {"word": "sun", "phonemes": ["s", "u", "n"]},
                                          {"word": "dog", "phonemes": ["d", "o", "g"]}]},
            {"type": "MINIMAL_PAIRS", "pairs": [{"left": "hot", "right": "hut"}, {"left": "cot", "right": "cut"}]},
            {"type": "WORD_CHAIN", "words": ["h|o|t", "h|u|t", "n|u|t", "n|o|t", "p|o|t", "p|o|p"]},
        ],
        "int": "Read the ay, oy and ea words, then the sentences.",
        "adv": "Circle the adjectives in the passage.",
    },
    "p4": {
        "a1": "Read the new sounds y, x and ch with the F2 group, then the sentences.",
        "a2": "Listen to each child read one sentence; praise a glued x.",
        "children": "Read the sentences; touch the buttons if you need them.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["b|o|x", "ch|i|p", "y|e|s", "s|i|x"]},
            {"type": "SENTENCES", "lines": ["Six kids get on a big bus.", "Chidi has a box.", "Yes! It is hot!"], "hide_buttons": False},
        ],
        "int": "Write three sentences about a bus ride using my, one and like.",
        "adv": "Make one short sentence longer with two adjectives.",
    },
    "p5": "Listen in on two pairs and praise a glued x in six and box.",
    "p6": {
        "tiers": {"B1": ["hot", "sun", "gep", "rup", "sog"], "B2": ["box", "chip", "chib", "mox", "yot"],
                  "INT_ADV": ["play", "boy", "seat", "smay", "bloy"]},
        "aliens": ["gep", "rup", "sog", "chib", "mox", "yot", "smay", "bloy"],
    },
    "books": {
        "B1": ("Hot Sun", ["g", "o", "u", "hot", "sun"], [
            "Mum and Ada get on.", "Hot! Hot! Hot!", "Mum has a hat.", "Ada has a cup.",
            "Ada sips. Mum sips.", "Tug, tug! A dog gets on!", "Mum and Ada get up. Aba!", "Aba! Hot sun and a hug!",
        ]),
        "B2": ("Six on a Bus", ["six", "box", "chip", "yes"], [
            "Six kids get on a big bus.", "Yes! It is off!", "It is hot on a bus.", "Chidi has a box.",
            "In it: six hot buns.", "Chidi and Ngozi munch. Yum!", "A bump! Chips on laps!", "Aba! Six kids hop off. Yes!",
        ]),
    },
    "qa": {
        "literal": ("Where were Ngozi and her mother going?", "To the market at Aba.", [("market", "ahịa")]),
        "sequence": ("What did the conductor call out?", "Aba! Aba! One more!"),
        "inference": ("Why was the bus so hot?", "It was full of people and the sun was hot."),
        "moral_q": ("How did the kind woman help Ngozi? How can you help someone on a journey?",
                    "She gave her cold water; share water, give a seat, help carry a bag."),
        "moral": "A kind act cools a hot day.",
    },
    "missions": {
        "INT": (["day", "play", "boy", "toy", "seat", "eat"],
                ["One boy has a toy bus.", "My seat is by the window.", "I like to eat bread on the bus."],
                ["It was a hot day on the bus to Aba.", "One boy gave his seat to an old woman.", "She said, “I like a kind boy!”"]),
        "ADV": (["hot", "crowded", "yellow", "kind", "cold", "busy"],
                ["The crowded yellow bus left the park.", "Ngozi wanted cold water because she was hot.", "She saw the busy market at Aba."],
                ["The yellow bus was crowded and hot because every seat was full.",
                 "A kind woman saw that Ngozi was thirsty and gave her cold water.",
                 "Ngozi wanted to thank her, and she smiled all the way to Aba."]),
    },
}

LESSONS["L06"] = {
    "B1": {"focus": "Group 3: l, f, b. All 18 sounds of Groups 1–3.", "group": "Group 3b", "phonemes": ["l", "f", "b"]},
    "B2": {"focus": "Group 6: sh, th (both sounds; th is shown, not corrected). Tricky words I, the.", "group": "Group 6b",
           "phonemes": ["sh", "th_voiced", "th_unvoiced"]},
    "INT": {"focus": "End blends -nd, -st and cl-. First one-minute reading check."},
    "ADV": {"focus": "Reading buddy training: pause, prompt, praise. Tricky words put, could, should."},
    "red_alert": "Last sounds at the market: bag, fish, bell. Children add a vowel after b, g and sh. th may be said as t or d: show it, do not correct it.",
    "alert": {
        "focus": ["FINAL_CONSONANT"],
        "screen": "Stop at the last sound: bag, not bagu; fish, not fishi.",
        "teacher": "Market words end in hard sounds: bag, bell, fish. Children add a vowel after them as Igbo words do. Model a clean stop. th is shown, not corrected: if a child says tin for thin, show your tongue between your teeth and move on.",
        "examples": [["bag", "bagu"], ["fish", "fishi"], ["bell", "bellu"]],
        "pairs": [["bag", "bagu", "FINAL_CONSONANT"], ["fish", "fishi", "FINAL_CONSONANT"], ["bad", "badi", "FINAL_CONSONANT"]],
        "let_go": ["th said as t or d (thin as tin)", "l said lightly at the end of bell"],
        "watch": ["b and d mixed up in bad and dad", "a vowel added after g and sh"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["l", "f", "b"],
        "actions": {
            "A1": "Hold up the cards l, f and b and say each pure sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: a long line in the air for l, blowing fff on the hand for f, bouncing a pretend ball for b.",
            "A3": "Walk the back rows and listen for bu instead of a short b.",
        },
        "cues": {"A1": "Card up. Pure sound. Class echoes.", "A2": "Line, blow, bounce.", "A3": "Listen for bu."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the pepper stall and ask the class what else is sold at their market.",
        "pages": [
            ("On Saturday, Emeka helped his mother at her pepper stall in the big market.",
             "Emeka stands beside his mother at a stall piled with red peppers.", "ph-sa-l06-stall", [("pepper", "ose"), ("market", "ahịa")]),
            ("A woman asked for three cups of pepper, and Emeka counted them slowly.",
             "Emeka pours pepper into a cup while a woman waits.", "ph-sa-l06-cups", []),
            ("She paid with a note, and Emeka counted out the right change.",
             "Emeka hands coins back to the smiling woman.", "ph-sa-l06-change", [("note", "akwụkwọ ego")]),
        ],
        "last": "change",
    },
    "p3": {
        "a1": "Lead the sound buttons; all 18 sounds are now on the wall.",
        "a2": "Run the word chain with bottle caps, from bag to fat.",
        "children": "Touch each sound, then say the word.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["b|a|g", "f|i|g", "l|e|g", "b|e|ll"]},
            {"type": "ARM_TAP", "words": [{"word": "bag", "phonemes": ["b", "a", "g"]},
                                          {"word": "leg", "phonemes": ["l", "e", "g"]},
                                          {"word": "fan", "phonemes": ["f", "a", "n"]}]},
            {"type": "MINIMAL_PAIRS", "pairs": [{"left": "bad", "right": "dad"}, {"left": "big", "right": "dig"}]},
            {"type": "WORD_CHAIN", "words": ["b|a|g", "b|i|g", "b|i|n", "f|i|n", "f|a|n", "f|a|t"]},
        ],
        "int": "Read the card aloud to A3 for one minute; A3 counts the words.",
        "adv": "Practise pause, prompt, praise with a partner.",
    },
    "p4": {
        "a1": "Read the new sounds sh and th with the F2 group; show th, do not correct it. Then the sentences.",
        "a2": "Listen to each child read one sentence.",
        "children": "Read the sentences; touch the buttons if you need them.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["f|i|sh", "sh|o|p", "th|i|s", "th|i|n"]},
            {"type": "TRICKY_WORDS", "words": ["I", "the"]},
            {"type": "SENTENCES", "lines": ["Mum gets ten fish.", "I can see the shop.", "This dish is red."], "hide_buttons": False},
        ],
        "int": "Write the -nd, -st and cl- words in three lists.",
        "adv": "Tell your partner what you should say when a reader is stuck.",
    },
    "p5": "Listen in on two pairs and praise a clean stop at the end of bag.",
    "p6": {
        "tiers": {"B1": ["bag", "fig", "bef", "lom", "dif"], "B2": ["fish", "thin", "shog", "thip", "vep"],
                  "INT_ADV": ["hand", "best", "clap", "clom", "bestle"]},
        "aliens": ["bef", "lom", "dif", "shog", "thip", "vep", "clom", "bestle"],
    },
    "books": {
        "B1": ("A Big Bag", ["l", "f", "b", "bag", "bell"], [
            "Mum and Ada get off a bus.", "Lots and lots! Big bags!", "Mum gets a big red bag.", "Mum gets ten eggs.",
            "Ada gets a bun.", "Mum gets a pot and a lid.", "Ada gets a bell. Tap it, Ada!", "Big bag, big fun!",
        ]),
        "B2": ("Shop, Shop, Shop!", ["fish", "shop", "this", "dish"], [
            "Mum and Ngozi get off the bus.", "The shops! I can see fish.", "Mum gets ten fish and a big yam.", "Ngozi gets a red dish.",
            "Ngozi sees a man with a big sack.", "This is the best shop!", "Then Mum gets a hen and six eggs.", "Shh! The hen is in the bag. Cluck!",
        ]),
    },
    "qa": {
        "literal": ("What did Emeka’s mother sell?", "Pepper.", [("pepper", "ose")]),
        "sequence": ("What did Emeka do after the woman paid?", "He counted out the right change."),
        "inference": ("Why did Emeka count the cups slowly?", "He wanted to get it right and be fair to the woman."),
        "moral_q": ("Why is it good to be honest when you buy and sell?", "People trust you and come back; it is fair to everyone."),
        "moral": "Honest hands build trust.",
    },
    "missions": {
        "INT": (["hand", "stand", "best", "must", "clap", "clock"],
                ["Stand at the pepper stall.", "Emeka must count the cups.", "Clap for the best helper!"],
                ["Emeka stands by his mother’s stall.", "He must count the pepper and the change.", "He is the best helper in the market."]),
        "ADV": (["pause", "prompt", "praise", "could", "should", "put"],
                ["Pause and let your buddy try.", "You could say, “Sound it out.”", "Put your finger under the word."],
                ["When your buddy is stuck, pause and wait for five seconds.",
                 "If they are still stuck, you should prompt: “Look at the first sound.”",
                 "When they get it right, praise them: “You could read that. Well done!”"]),
    },
}

LESSONS["L07"] = {
    "B1": {"focus": "Review Groups 1–3. First 7 tricky words: I, the, he, she, me, we, be.", "group": "Review 1–3"},
    "B2": {"focus": "Group 7: qu, ou, oi. Tricky words he, she, me, we, be.", "group": "Group 7a", "phonemes": ["qu", "ou", "oi"]},
    "INT": {"focus": "Other spellings: igh, ow (two sounds). Tricky words little, down, what, when, why, where, who, which."},
    "ADV": {"focus": "Grammar: adverbs (orange), -ly words. Tricky words would, right, two."},
    "red_alert": "Blends glue two sounds with nothing between: cloud, black, quick. Children push a vowel in (ku-loud, bu-lack). Model the two sounds sliding together.",
    "alert": {
        "focus": ["CLUSTER"],
        "screen": "Glue the sounds: cloud, not kuloud; quick, not kuwick.",
        "teacher": "Igbo does not put two consonants together, so children slip a vowel between them: cloud becomes kuloud, black becomes bulack, quick becomes kuwick. Model the two sounds sliding into each other with no gap.",
        "examples": [["cloud", "kuloud"], ["black", "bulack"], ["quick", "kuwick"]],
        "pairs": [["cloud", "kuloud", "CLUSTER"], ["black", "bulack", "CLUSTER"], ["quick", "kuwick", "CLUSTER"]],
        "let_go": ["ou said with a rounder mouth", "oi said as in Igbo oyi"],
        "watch": ["a vowel pushed into a blend", "the tricky words sounded out letter by letter"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["qu", "ou", "oi"],
        "actions": {
            "A1": "Hold up the cards qu, ou and oi and say each sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: two quick finger taps for qu, a shaken hot hand for ou, hands cupped round the mouth for oi.",
            "A3": "Walk the back rows; for the F1 group, hold up the seven tricky word cards.",
        },
        "cues": {"A1": "Card up. Sound once. Class echoes.", "A2": "Tap tap, hot hand, call.", "A3": "Tricky cards for F1."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the sky on each page and ask what the weather is doing.",
        "pages": [
            ("Obi went with Grandpa to the farm to plant yam seedlings in neat mounds.",
             "Obi and Grandpa dig mounds on a farm with hoes.", "ph-sa-l07-mounds", [("yam", "ji"), ("farm", "ugbo")]),
            ("Dark clouds rolled in, and big drops of rain began to fall.",
             "Grey clouds and the first raindrops over the farm.", "ph-sa-l07-clouds", [("rain", "mmiri ozuzo")]),
            ("They ran to the little hut and watched the rain soak into the soil.",
             "Obi and Grandpa sit under a thatched hut as rain falls.", "ph-sa-l07-hut", []),
            ("Grandpa smiled and said, “Rain is a good friend to the yam.”",
             "Grandpa smiles and points at the wet mounds.", "ph-sa-l07-smile", []),
        ],
        "last": "yam",
    },
    "p3": {
        "a1": "Review the sounds with the sound buttons, then flash the seven tricky words: say the whole word.",
        "a2": "Run the word chain with bottle caps, from mud to hop.",
        "children": "Touch each sound, then say the word. Say tricky words in one go.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["m|u|d", "d|i|g", "h|u|t", "f|o|g"]},
            {"type": "TRICKY_WORDS", "words": ["I", "the", "he", "she", "me", "we", "be"]},
            {"type": "WORD_CHAIN", "words": ["m|u|d", "m|a|d", "m|a|t", "h|a|t", "h|o|t", "h|o|p"]},
        ],
        "int": "Read the igh and ow words; sort ow into cow and snow.",
        "adv": "Find the -ly words in the passage and say how each thing was done.",
    },
    "p4": {
        "a1": "Read the new sounds qu, ou and oi with the F2 group, then the tricky words, then the sentences.",
        "a2": "Listen to each child read one sentence; praise a glued blend.",
        "children": "Read the sentences; touch the buttons if you need them.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["qu|i|ck", "ou|t", "s|oi|l", "c|l|ou|d"]},
            {"type": "TRICKY_WORDS", "words": ["he", "she", "me", "we", "be"]},
            {"type": "SENTENCES", "lines": ["Dad runs out in the rain.", "Chidi digs in the wet soil.", "Quick! We can sit in a hut."], "hide_buttons": False},
        ],
        "int": "Write three questions with what, where and why.",
        "adv": "Write two sentences that end in -ly words.",
    },
    "p5": "Listen in on two pairs and praise a tricky word read in one go.",
    "p6": {
        "tiers": {"B1": ["mud", "dig", "bim", "leck", "nif"], "B2": ["soil", "out", "quob", "fout", "moip"],
                  "INT_ADV": ["night", "cow", "snow", "bigh", "smow"]},
        "aliens": ["bim", "leck", "nif", "quob", "fout", "moip", "bigh", "smow"],
    },
    "books": {
        "B1": ("Mud on Me!", ["the", "he", "she", "we", "me"], [
            "Dad and Ada dig in the mud.", "Drip, drip, drip! Mud, mud, mud!", "A hen runs in the mud.", "Dad runs in the mud. He is a mess!",
            "Ada digs and digs. She is a mess!", "Gran gets a big red rag.", "Dad and Ada rub and rub.", "Mud on me! I am a mess!",
        ]),
        "B2": ("Out in the Rain", ["out", "soil", "quick", "cloud"], [
            "Dad and Chidi dig in the soil.", "Then a big black cloud!", "Drip, drop! Rain! Quick, quick!", "He runs out in the rain.",
            "Chidi shouts, “Wait for me!”", "We can sit in the hut.", "The rain soaks the soil. Good rain!", "Mum brings hot yam and oil.",
        ]),
    },
    "qa": {
        "literal": ("What did Obi and Grandpa plant?", "Yam seedlings.", [("yam", "ji")]),
        "sequence": ("Where did they go when the rain began?", "To the little hut on the farm."),
        "inference": ("Why was Grandpa happy about the rain?", "The rain waters the soil so the yams can grow."),
        "moral_q": ("How can we take care of the land that feeds us?", "Plant, water, keep it clean, do not waste food."),
        "moral": "Rain helps the farm grow food.",
    },
    "missions": {
        "INT": (["night", "light", "high", "cow", "down", "grow"],
                ["What will grow in the rain?", "Where did the cow go?", "Why is the sky so dark at night?"],
                ["When the rain came down, Obi ran to the hut.", "A little cow stood under a high tree.", "Which plants will grow after the rain? The yams!"]),
        "ADV": (["quickly", "slowly", "softly", "loudly", "right", "two"],
                ["The rain fell softly on the farm.", "Obi ran quickly to the hut.", "Grandpa would smile at the two of them."],
                ["Grandpa planted the yams slowly and carefully.",
                 "When the clouds rolled in, the rain began to fall loudly on the roof.",
                 "“You were right,” said Obi. “The rain is a friend to the yam.”"]),
    },
}

LESSONS["L08"] = {
    "B1": {"focus": "Real and made-up words: blend, do not guess.", "group": "Review 1–3"},
    "B2": {"focus": "Group 7: ue, er, ar. All 42 sounds. Two-beat words. Tricky words was, to, do, are, all.", "group": "Group 7b",
           "phonemes": ["ue", "er", "ar"]},
    "INT": {"focus": "Other spellings: ir, ur, ew, aw / au / al."},
    "ADV": {"focus": "Grammar: joining words (purple). Write my own book #2. Tricky words four, goes, does."},
    "red_alert": "Merge week: go back over the words of the last three lessons. ar is a long sound: make cart longer than cat. Keep the clean last sound in net and log.",
    "alert": {
        "focus": ["VOWEL_LENGTH", "FINAL_CONSONANT"],
        "screen": "Long ar: cart is longer than cat. Stop at the last sound: net.",
        "teacher": "In this review week, F2 meets ar and er. The ar in cart and dark is long and open; children often cut it short so cart sounds like cat. Stretch it. With the F1 group, keep every last sound clean: net, log, crab.",
        "examples": [["cart", "cat"], ["dark", "dack"], ["net", "neti"]],
        "pairs": [["cart", "cat", "VOWEL_LENGTH"], ["bark", "back", "VOWEL_LENGTH"], ["net", "neti", "FINAL_CONSONANT"]],
        "let_go": ["er said without an r sound", "a light r after ar"],
        "watch": ["ar cut short", "a made-up word guessed as a real one"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["ue", "er", "ar"],
        "actions": {
            "A1": "Hold up the cards ue, er and ar and say each sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: point to a friend for ue, stir a pretend pot for er, open wide as at the doctor's for ar.",
            "A3": "Walk the back rows and listen for a long ar.",
        },
        "cues": {"A1": "Card up. Sound once. Class echoes.", "A2": "Point, stir, open wide.", "A3": "Listen for a long ar."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the river and the canoes and ask what the boats are carrying.",
        "pages": [
            ("Chidi and Uncle Nnamdi stood on the bank of the wide Niger River at Onitsha.",
             "A boy and his uncle look out over a wide brown river.", "ph-sa-l08-bank", [("river", "osimiri")]),
            ("Long canoes carried yams, fish and cloth to the busy market by the water.",
             "Canoes loaded with yams and fish glide towards a riverside market.", "ph-sa-l08-canoes", [("canoes", "ụgbọ mmiri"), ("fish", "azụ")]),
            ("Uncle said, “This river joins many towns, like a rope that ties friends together.”",
             "Uncle points along the river to towns far away.", "ph-sa-l08-towns", []),
            ("Chidi waved to a fisherman, and the fisherman waved back.",
             "Chidi waves from the bank; a fisherman in a canoe waves back.", "ph-sa-l08-wave", []),
        ],
        "last": "back",
    },
    "p3": {
        "a1": "Merge week: dictate the old words with bottle caps, then read real and made-up words with the sound buttons. Blend every one; do not guess.",
        "a2": "Run the word chain with bottle caps, from log to bag.",
        "children": "Touch each sound, then say the word. Real or made up?",
        "widgets": [
            {"type": "MASK_DICTATION", "words": ["h|o|t", "b|a|g", "m|u|d", "f|i|g"]},
            {"type": "SOUND_BUTTONS", "words": ["n|e|t", "m|i|b", "l|o|g", "t|a|f"]},
            {"type": "ARM_TAP", "words": [{"word": "log", "phonemes": ["l", "o", "g"]},
                                          {"word": "crab", "phonemes": ["c_k", "r", "a", "b"]},
                                          {"word": "net", "phonemes": ["n", "e", "t"]}]},
            {"type": "WORD_CHAIN", "words": ["l|o|g", "l|e|g", "b|e|g", "b|e|d", "b|a|d", "b|a|g"]},
        ],
        "int": "Read the ir, ur, ew and aw words, then the sentences.",
        "adv": "Join pairs of sentences with and, but or so.",
    },
    "p4": {
        "a1": "Read the new sounds ue, er and ar with the F2 group; clap the two beats of river and dinner.",
        "a2": "Listen to each child read one sentence; praise a long ar.",
        "children": "Read the sentences; touch the buttons if you need them.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["f|ar", "h|er", "b|l|ue", "r|i|v|er"]},
            {"type": "TRICKY_WORDS", "words": ["was", "to", "do", "are", "all"]},
            {"type": "SENTENCES", "lines": ["The river was big and dark.", "Dad has a net and a bucket.", "Ngozi and Dad are glad."], "hide_buttons": False},
        ],
        "int": "Write four words with ir or ur.",
        "adv": "Plan your own book: four pages, one joining word on each.",
    },
    "p5": "Listen in on two pairs and praise a made-up word blended, not guessed.",
    "p6": {
        "tiers": {"B1": ["net", "log", "mib", "taf", "nop", "seg", "dut", "fom"], "B2": ["farm", "river", "barp", "nerp", "gart"],
                  "INT_ADV": ["bird", "turn", "new", "saw", "flirp", "dawt"]},
        "aliens": ["mib", "taf", "nop", "seg", "dut", "fom", "barp", "nerp", "gart", "flirp", "dawt"],
    },
    "books": {
        "B1": ("A Big Crab", ["log", "net", "crab", "the", "he"], [
            "Dad and Emeka sit on a log.", "The sun is hot.", "Emeka has a net.", "He dips the net in.",
            "Tug! Tug! It is a big crab!", "The crab nips Emeka!", "Dad hugs Emeka.", "A crab in a pot! I am glad.",
        ]),
        "B2": ("At the River", ["river", "her", "far", "blue"], [
            "Ngozi and her dad went to the river.", "The river was big and dark.", "Dad had a net and a bucket.", "Ngozi can see a boat far off.",
            "A man in the boat was singing.", "Dad got six fish in the net.", "Ngozi and Dad are glad.", "Fish for dinner! Yum!",
        ]),
    },
    "qa": {
        "literal": ("Where did Chidi and Uncle Nnamdi stand?", "On the bank of the Niger River.", [("river", "osimiri")]),
        "sequence": ("What did the long canoes carry?", "Yams, fish and cloth for the market."),
        "inference": ("What did Uncle mean when he said the river is like a rope?", "The river links towns and people, the way a rope ties things together."),
        "moral_q": ("What joins you to your friends and family?", "Visits, sharing, talking, helping, a road, a phone call."),
        "moral": "Rivers join people together.",
    },
    "missions": {
        "INT": (["bird", "girl", "turn", "new", "saw", "walk"],
                ["A girl saw a bird by the river.", "The canoe made a turn.", "They walk on the new bridge."],
                ["Chidi saw a bird fly over the river.", "A girl in a canoe threw a net.", "It was the first time he saw the new bridge at Onitsha."]),
        "ADV": (["and", "but", "so", "because", "four", "goes"],
                ["The river is wide, but the canoes cross it.", "Uncle goes to Onitsha, so Chidi goes too.", "Four canoes carried yams and fish."],
                ["Every week Uncle Nnamdi goes to the waterside market, and this time Chidi went too.",
                 "The river was wide, but the fishermen crossed it easily.",
                 "Chidi waved to them, so they waved back."]),
    },
}

LESSONS["L09"] = {
    "B1": {"focus": "Step into Group 4: ai, j, oa.", "group": "Group 4a", "phonemes": ["ai", "j", "oa"]},
    "B2": {"focus": "Tricky word of; review all 13. Reading a short passage smoothly.", "group": "Review 1–7"},
    "INT": {"focus": "Word-end y (happy, sky); a vowel at the end of a beat says its name (ba-by). Spot-the-mistake reading."},
    "ADV": {"focus": "Soft c, soft g and ph; the light vowel in long words (orange). 90-second close-the-book summary. Tricky words made, their, once."},
    "red_alert": "ai and oa are long sounds: rain is longer than ran, goat is longer than got. Children cut them short. Stretch the long vowel and keep the clean last sound.",
    "alert": {
        "focus": ["VOWEL_LENGTH"],
        "screen": "Make the long one longer: goat, not got; rain, not ran.",
        "teacher": "The new sounds ai and oa are long. Children often say them short, so goat sounds like got and rain like ran. Stretch the vowel with your hand sliding along your arm, then stop cleanly on the last sound.",
        "examples": [["goat", "got"], ["rain", "ran"], ["coat", "cot"]],
        "pairs": [["goat", "got", "VOWEL_LENGTH"], ["rain", "ran", "VOWEL_LENGTH"], ["coat", "cot", "VOWEL_LENGTH"]],
        "let_go": ["oa said like Igbo o", "j said softly"],
        "watch": ["ai and oa cut short", "a vowel added after j words like jam"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["ai", "j", "oa"],
        "actions": {
            "A1": "Hold up the cards ai, j and oa and say each sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: a hand gliding from chin to ear for ai, hands jumping up for j, hands pushing slowly forward for oa.",
            "A3": "Walk the back rows and listen for a long ai and oa.",
        },
        "cues": {"A1": "Card up. Sound once. Class echoes.", "A2": "Glide, jump, push.", "A3": "Listen for long vowels."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the pot and the spices and ask who has tasted pepper soup.",
        "pages": [
            ("On a cold, rainy Sunday, Amaka watched Grandma crush uziza seeds and pepper for the soup.",
             "Grandma grinds spices on a stone while Amaka watches.", "ph-sa-l09-spices", [("pepper", "ose"), ("soup", "ofe")]),
            ("The big pot bubbled over the fire, and a warm smell floated around the compound.",
             "A pot steams over a wood fire; neighbours sniff the air.", "ph-sa-l09-pot", [("pot", "ite")]),
            ("Amaka carried the first bowl to Papa, and he tasted it and laughed, “Hot, hot, but so sweet!”",
             "Amaka hands a bowl to her father, who laughs with his eyes watering.", "ph-sa-l09-bowl", []),
        ],
        "last": "sweet",
    },
    "p3": {
        "a1": "Lead the sound buttons with ai, j and oa; slide the hand along the arm for the long sounds.",
        "a2": "Run the word chain with bottle caps, from rain to man.",
        "children": "Touch each sound, then say the word.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["r|ai|n", "g|oa|t", "j|a|m", "p|ai|d"]},
            {"type": "ARM_TAP", "words": [{"word": "rain", "phonemes": ["r", "ai", "n"]},
                                          {"word": "goat", "phonemes": ["g", "oa", "t"]},
                                          {"word": "jet", "phonemes": ["j", "e", "t"]}]},
            {"type": "MINIMAL_PAIRS", "pairs": [{"left": "got", "right": "goat"}, {"left": "ran", "right": "rain"}]},
            {"type": "WORD_CHAIN", "words": ["r|ai|n", "p|ai|n", "p|ai|d", "m|ai|d", "m|a|d", "m|a|n"]},
        ],
        "int": "Read the passage; A3 reads it with two mistakes and you spot them.",
        "adv": "Read the passage, close the card and tell it back in 90 seconds.",
    },
    "p4": {
        "a1": "Read the passage with the F2 group, smoothly, with no sound buttons on the second reading. Point out of.",
        "a2": "Listen to each child read one sentence.",
        "children": "Read the sentences smoothly, like talking.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["p|e|pp|er", "d|i|nn|er", "ch|o|p"]},
            {"type": "TRICKY_WORDS", "words": ["of", "the", "was", "to", "all"]},
            {"type": "SENTENCES", "lines": ["Dad is cooking a big pot of goat and pepper.", "Ngozi adds red pepper.", "We all sit for dinner."], "hide_buttons": False},
        ],
        "int": "Write three words that end in y, and clap their beats.",
        "adv": "Find the soft c, soft g and ph words in your passage.",
    },
    "p5": "Listen in on two pairs and praise a long ai or oa.",
    "p6": {
        "tiers": {"B1": ["rain", "goat", "jait", "boan", "foad"], "B2": ["pepper", "dinner", "shoin", "charb", "thoop"],
                  "INT_ADV": ["happy", "sky", "city", "phone", "gicy", "phab"]},
        "aliens": ["jait", "boan", "foad", "shoin", "charb", "thoop", "gicy", "phab"],
    },
    "books": {
        "B1": ("Mum’s Big Pot", ["ai", "j", "oa", "goat", "rain"], [
            "Mum gets a big pot.", "She adds goat.", "She adds a hot red pod.", "Rain! Drip, drip, drip.",
            "Obi jogs in. Rain on his coat!", "Mum lifts the lid.", "Sniff, sniff! Hot!", "I had a bit. Hot! Hot! Hot!",
        ]),
        "B2": ("Hot Pepper Pot", ["pepper", "dinner", "chop", "of"], [
            "Rain, rain! It is a wet morning.", "Dad is cooking a big pot of goat and pepper.", "Chop, chop! Mum chops the yam and herbs.", "Ngozi adds the pepper. Not too much!",
            "The pot is hot. Hiss, hiss!", "We all sit for dinner.", "It is hot, hot, hot!", "But it is the best!",
        ]),
    },
    "qa": {
        "literal": ("Who made the pepper soup?", "Grandma made it.", [("pepper", "ose")]),
        "sequence": ("What did Amaka do when the soup was ready?", "She carried the first bowl to Papa."),
        "inference": ("Why did Papa laugh when he tasted the soup?", "It was very peppery but he liked it; it was hot and sweet."),
        "moral_q": ("What food do you like to share with your family?", "Any family food: jollof rice, egusi soup, yam, akara."),
        "moral": "Good food brings us together.",
    },
    "missions": {
        "INT": (["happy", "sunny", "sky", "fly", "baby", "tiny"],
                ["The baby is happy by the fire.", "A tiny fly is in the sky.", "It is not sunny; it is rainy."],
                ["It was a rainy day, not a sunny one.", "Amaka was happy to help Grandma by the pot.", "Her baby brother sat on a tiny mat and sang."]),
        "ADV": (["spice", "ginger", "photo", "made", "their", "once"],
                ["Grandma made pepper soup once a week.", "Their kitchen smelled of spice and ginger.", "Amaka took a photo of the pot."],
                ["Once a month, Grandma made pepper soup for the whole family.",
                 "She crushed spices, ginger and uziza seeds, and their smell filled the compound.",
                 "Amaka carried the first bowl to Papa, who laughed because it was so hot."]),
    },
}

LESSONS["L10"] = {
    "B1": {"focus": "Group 4: ee, or. Reading short sentences alone. Review the 7 tricky words.", "group": "Group 4b", "phonemes": ["ee", "or"]},
    "B2": {"focus": "Sound pairs review. Three “find it” and two “think” questions. Review the 13 tricky words.", "group": "Review 1–7"},
    "INT": {"focus": "Mind map, then write 3–4 linked sentences."},
    "ADV": {"focus": "Word endings -ed, -ing, -er, -est. Clapping long words (un-der-stand). Lead a group talk. Tricky words upon, always, also."},
    "red_alert": "Festival words begin with blends: drum, start, clap. Children put a vowel inside (du-rum). Glue the two sounds and keep the long ee in feet.",
    "alert": {
        "focus": ["CLUSTER", "VOWEL_LENGTH"],
        "screen": "Glue the sounds, nothing in between: drum, not durum.",
        "teacher": "Drums, claps and a crowd: this lesson is full of blends. Children put a vowel between the two sounds, so drum becomes durum and clap becomes kulap. Model the glued blend. With the F1 group, keep ee long in feet and see.",
        "examples": [["drum", "durum"], ["clap", "kulap"], ["start", "sitart"]],
        "pairs": [["drum", "durum", "CLUSTER"], ["clap", "kulap", "CLUSTER"], ["feet", "fit", "VOWEL_LENGTH"]],
        "let_go": ["or said with a light r", "th said as t or d"],
        "watch": ["a vowel pushed into a blend", "ee cut short"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["ee", "or"],
        "actions": {
            "A1": "Hold up the cards ee and or and say each sound once; the class echoes.",
            "A2": "Lead the actions from the sound cards: a wide smile for ee, arms in a big circle above the head for or.",
            "A3": "Walk the back rows and listen for a long ee.",
        },
        "cues": {"A1": "Card up. Sound once. Class echoes.", "A2": "Smile, big circle.", "A3": "Listen for a long ee."},
        "children": "Say each sound with its action.",
    },
    "p2": {
        "a2": "Point to the masquerades and the drums and ask what the children can hear.",
        "pages": [
            ("Drums woke the whole town on the morning of the Igwe’s festival.",
             "Drummers beat big drums in the town square at sunrise.", "ph-sa-l10-drums", [("festival", "emume")]),
            ("The Igwe came out in a red cap and a long white robe, and everyone cheered.",
             "The Igwe in a red cap and white robe waves to a cheering crowd.", "ph-sa-l10-igwe", [("cap", "okpu")]),
            ("Masquerades danced, and the Igwe blessed the new yams for every family.",
             "Colourful masquerades dance beside a pile of new yams.", "ph-sa-l10-yams", [("masquerades", "mmanwụ")]),
            ("Kelechi lifted her little brother up high so that he could see the Igwe.",
             "Kelechi holds her brother on her shoulders above the crowd.", "ph-sa-l10-lift", []),
        ],
        "last": "Igwe",
    },
    "p3": {
        "a1": "Lead the sound buttons with ee and or, then let each child read one sentence alone with the buttons hidden.",
        "a2": "Run the word chain with bottle caps, from feet to beef.",
        "children": "Read the sentence on your own.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["f|ee|t", "h|or|n", "s|ee", "f|or|k"]},
            {"type": "ARM_TAP", "words": [{"word": "feet", "phonemes": ["f", "ee", "t"]},
                                          {"word": "horn", "phonemes": ["h", "or", "n"]},
                                          {"word": "fork", "phonemes": ["f", "or", "c_k"]}]},
            {"type": "WORD_CHAIN", "words": ["f|ee|t", "f|ee|d", "s|ee|d", "s|ee", "b|ee", "b|ee|f"]},
            {"type": "SENTENCES", "lines": ["The Igwe has a red cap.", "Ada and Obi can see the Igwe.", "He sits on a big red rug."], "hide_buttons": True},
        ],
        "int": "Draw a mind map of the festival: sounds, sights, food, people.",
        "adv": "Clap the beats of festival, masquerade and celebrate.",
    },
    "p4": {
        "a1": "Play the sound pairs with the F2 group, then read the sentences and ask three find-it and two think questions.",
        "a2": "Listen to each child read one sentence.",
        "children": "Read the sentences, then answer the questions.",
        "widgets": [
            {"type": "MINIMAL_PAIRS", "pairs": [{"left": "thin", "right": "tin"}, {"left": "fan", "right": "van"},
                                                {"left": "bad", "right": "dad"}, {"left": "ten", "right": "tent"}]},
            {"type": "TRICKY_WORDS", "words": ["I", "the", "he", "she", "me", "we", "be", "was", "to", "do", "are", "all", "of"]},
            {"type": "SENTENCES", "lines": ["The drums start: boom, boom!", "Men in masks hop and spin.", "We clap and sing for the Igwe."], "hide_buttons": False},
        ],
        "int": "Write three or four linked sentences from your mind map.",
        "adv": "Lead the group talk: what was the best part of the festival, and why?",
    },
    "p5": "Listen in on two pairs and praise a glued blend in drum and clap.",
    "p6": {
        "tiers": {"B1": ["feet", "horn", "neeb", "forp", "heeg"], "B2": ["drum", "start", "queep", "sharn", "choud"],
                  "INT_ADV": ["danced", "jumping", "louder", "fastest", "bleesting"]},
        "aliens": ["neeb", "forp", "heeg", "queep", "sharn", "choud", "bleesting"],
    },
    "books": {
        "B1": ("The Igwe", ["ee", "or", "feet", "horn", "the"], [
            "The Igwe sits. He has a red cap.", "Drum, drum, drum!", "We clap and hop.", "Ada has a fan.",
            "Obi has a horn.", "Feet stamp, stamp, stamp!", "The Igwe gets up. He is glad.", "We see the Igwe. Hip, hip!",
        ]),
        "B2": ("Drums for the Igwe", ["drum", "boom", "start", "masks"], [
            "The drums start: boom, boom!", "Out steps the Igwe with his red cap.", "He has a long staff.", "Men in masks hop and spin.",
            "We clap and sing for the Igwe.", "Ngozi and Chidi stand on a bench.", "The Igwe looks at them and nods.", "Boom, boom! It is the best!",
        ]),
    },
    "qa": {
        "literal": ("What did the Igwe wear?", "A red cap and a long white robe.", [("cap", "okpu")]),
        "sequence": ("What did the masquerades do?", "They danced, and the Igwe blessed the new yams."),
        "inference": ("Why did Kelechi lift her brother up high?", "He was small and could not see over the crowd."),
        "moral_q": ("How do people show respect at a festival?", "Greet the Igwe, wait your turn, dance together, help the little ones see."),
        "moral": "Festivals bring a town together.",
    },
    "missions": {
        "INT": (["festival", "drummer", "crowd", "masquerade", "yams", "cheer"],
                ["The drummer woke the whole town.", "The crowd cheered for the Igwe.", "A masquerade danced near the yams."],
                ["On festival day, the drums started early.", "Then the Igwe came out, and the crowd cheered.", "After that, the masquerades danced and the new yams were blessed."]),
        "ADV": (["danced", "dancing", "louder", "loudest", "upon", "always"],
                ["The drummers played louder and louder.", "Once upon a time, the Igwe always blessed the yams.", "The masquerade was also dancing."],
                ["Once upon a time, in a town near Enugu, the Igwe always opened the new yam festival.",
                 "The drummers played the loudest rhythm of the year, and the masquerades were dancing in the square.",
                 "The children also danced, and everyone understood why the day mattered."]),
    },
}

LESSONS["L11"] = {
    "B1": {"focus": "Mystery box: dictation with Groups 1–4 and the 7 tricky words.", "group": "Review 1–4"},
    "B2": {"focus": "Reading a story with no sound buttons (42 sounds, 13 tricky words); fixing own mistakes.", "group": "Review 1–7"},
    "INT": {"focus": "Tricky words bingo with all 28 from Step 2. Last one-minute reading check."},
    "ADV": {"focus": "The last tricky words: eight, love, cover, after, every, mother, father (all 72). air, ear, are. Own book goes home to read to the family."},
    "red_alert": "Story words end in hard sounds: frog, corn, cracks. When children read a whole story they rush and add vowels at the ends. Slow down and stop cleanly on the last sound.",
    "alert": {
        "focus": ["FINAL_CONSONANT"],
        "screen": "Stop at the last sound: frog, not frogu; corn, not corni.",
        "teacher": "Reading a whole story, children speed up and the last sounds blur into added vowels: frog becomes frogu, corn becomes corni. Ask them to read a little slower and stop on each last sound. When a child fixes their own mistake, praise it.",
        "examples": [["frog", "frogu"], ["corn", "corni"], ["sack", "sacku"]],
        "pairs": [["frog", "frogu", "FINAL_CONSONANT"], ["corn", "corni", "FINAL_CONSONANT"], ["sack", "sacku", "FINAL_CONSONANT"]],
        "let_go": ["the story told with Igbo rhythm", "th said as t or d"],
        "watch": ["a vowel added at the end of a line", "a word guessed from the picture"],
        "model_only": MODEL_ONLY,
    },
    "p1": {
        "cards": ["ai", "j", "oa", "ee", "or"],
        "actions": {
            "A1": "Hold up the Group 4 cards quickly; the class says each sound and its action.",
            "A2": "Pull a card from the mystery box; the class says a word with that sound.",
            "A3": "Walk the back rows and listen for long ai, oa and ee.",
        },
        "cues": {"A1": "Quick cards. Sound and action.", "A2": "Mystery box: a word for the sound.", "A3": "Listen for long vowels."},
        "children": "Say each sound with its action, then a word.",
    },
    "p2": {
        "a2": "Point to the moon and the children and ask who tells stories in their family.",
        "pages": [
            ("When the moon was full, the children sat around Grandma Nkechi in the compound.",
             "Children sit around an old woman under a full moon.", "ph-sa-l11-moon", [("moon", "ọnwa")]),
            ("She began, “Long ago, Tortoise borrowed feathers from the birds to fly to a feast in the sky.”",
             "A tortoise covered in borrowed feathers flies with birds.", "ph-sa-l11-feathers", [("Tortoise", "Mbe")]),
            ("“He ate all the food himself, so the birds took back their feathers.”",
             "Birds pluck their feathers back from a full tortoise.", "ph-sa-l11-feast", []),
            ("“Tortoise fell to the ground, and that is why his shell is covered in cracks.”",
             "A tortoise lands on the ground; its shell is cracked.", "ph-sa-l11-shell", []),
        ],
        "last": "cracks",
    },
    "p3": {
        "a1": "Mystery box dictation: pull a word, say it, and the children build it with bottle caps. Then the tricky words.",
        "a2": "Read the sentences with the buttons; let children fix their own mistakes before you help.",
        "children": "Build the word, then read it.",
        "widgets": [
            {"type": "MASK_DICTATION", "words": ["r|ai|n", "f|ee|t", "g|oa|t", "h|or|n", "j|a|m"]},
            {"type": "TRICKY_WORDS", "words": ["I", "the", "he", "she", "me", "we", "be"]},
            {"type": "SENTENCES", "lines": ["We sit on a big mat.", "Tell us, Gran! Tell us!"], "hide_buttons": False},
        ],
        "int": "Play tricky word bingo with the 28 words on your card.",
        "adv": "Read the passage; write the air, ear and are words.",
    },
    "p4": {
        "a1": "The F2 group reads the story with no sound buttons; wait and let each child fix a mistake alone.",
        "a2": "Listen to each child read one sentence; praise every self-correction.",
        "children": "Read without the buttons. If it sounds wrong, try again.",
        "widgets": [
            {"type": "SENTENCES", "lines": ["A big moon is up.", "Hen had a big sack of corn.", "Then Frog was not thin."], "hide_buttons": True},
            {"type": "TRICKY_WORDS", "words": ["I", "the", "he", "she", "me", "we", "be", "was", "to", "do", "are", "all", "of"]},
        ],
        "int": "Read your card to A3 for one minute; A3 counts the words.",
        "adv": "Practise reading your own book aloud before it goes home.",
    },
    "p5": "Listen in on two pairs and praise a child who fixes a mistake alone.",
    "p6": {
        "tiers": {"B1": ["goat", "feet", "jom", "teep", "bort", "foab"], "B2": ["corn", "frog", "shink", "choob", "quam"],
                  "INT_ADV": ["where", "which", "father", "hear", "clair"]},
        "aliens": ["jom", "teep", "bort", "foab", "shink", "choob", "quam", "clair"],
    },
    "books": {
        "B1": ("Tell Me, Gran!", ["the", "we", "me", "tell", "frog"], [
            "The sun sets.", "Gran sits on a mat.", "We sit on the mat.", "Tell me, Gran! Tell me!",
            "Gran tells us: a frog met a goat.", "The goat had a big horn.", "The frog got on the goat!", "Hop, hop, hop! We clap for Gran.",
        ]),
        "B2": ("Gran and the Moon", ["moon", "corn", "frog", "about"], [
            "A big moon is up. We sit with Gran.", "Gran tells us about Frog and Hen.", "Frog was thin and sad.", "Hen had a big sack of corn.",
            "Hen let Frog munch and munch.", "Then Frog was not thin.", "And Hen had a good pal.", "We all clap for Gran. The end!",
        ]),
    },
    "qa": {
        "literal": ("Who told the story under the moon?", "Grandma Nkechi.", [("story", "akụkọ")]),
        "sequence": ("What happened after Tortoise ate all the food?", "The birds took back their feathers and he fell."),
        "inference": ("Why did the birds take back their feathers?", "Tortoise was greedy and did not share the feast with them."),
        "moral_q": ("What can we learn from Tortoise?", "Do not be greedy; share with the people who help you."),
        "moral": "Greed ends in a hard fall.",
    },
    "missions": {
        "INT": (["said", "there", "where", "which", "only", "little"],
                ["“Where is the feast?” said Tortoise.", "There was only a little food left.", "Which bird will give him a feather?"],
                ["Tortoise said, “I will fly with you to the feast.”", "Each bird gave him one little feather.", "But there was only a little food left for them."]),
        "ADV": (["eight", "mother", "father", "every", "hair", "hear"],
                ["Eight children sat near the fire.", "Every story had a lesson.", "My mother and father love to hear them."],
                ["After dinner, eight children gathered near Grandma Nkechi to hear a story.",
                 "Every child loved the tale of Tortoise, who cared only for his own stomach.",
                 "Later, Ada read her own book to her mother and father, and they were proud."]),
    },
}

LESSONS["L12"] = {
    "B1": {"focus": "Show and share.", "group": "Show day"},
    "B2": {"focus": "Show and share.", "group": "Show day"},
    "INT": {"focus": "Show and share."},
    "ADV": {"focus": "Show families the pause, prompt, praise way."},
    "red_alert": "Show day: the families are listening. Keep the three habits of the season: a clean last sound, glued blends and long vowels that stay long. Praise, do not correct, in front of families.",
    "alert": {
        "focus": ["FINAL_CONSONANT", "CLUSTER", "VOWEL_LENGTH"],
        "screen": "Show day: clean last sounds, glued blends, long vowels long.",
        "teacher": "Today children read to their families. Before they start, remind them of the three habits: stop at the last sound (sat, not satu), glue blends (clap, not kulap), and make long vowels long (rain, not ran). Correct nothing in front of the families; note it for next season.",
        "examples": [["sat", "satu"], ["clap", "kulap"], ["rain", "ran"]],
        "pairs": [["sat", "satu", "FINAL_CONSONANT"], ["clap", "kulap", "CLUSTER"], ["rain", "ran", "VOWEL_LENGTH"]],
        "let_go": ["every accent a family speaks", "a nervous child reading quietly"],
        "watch": ["a child rushing to finish", "a family member reading for the child"],
        "model_only": "Praise in front of families; write down anything to fix and practise it next season.",
    },
    "p1": {
        "cards": ["s", "a", "t", "ai", "ee", "or"],
        "actions": {
            "A1": "Welcome the families, then show the sound cards; the children say each sound and its action.",
            "A2": "Invite the families to copy the actions with the children.",
            "A3": "Seat the families near their children and hand out the programme.",
        },
        "cues": {"A1": "Welcome. Cards up. Children lead.", "A2": "Families copy the actions.", "A3": "Seat the families."},
        "children": "Show your family each sound and its action.",
    },
    "p2": {
        "a2": "Point to the families on each page and ask the children who came for them today.",
        "pages": [
            ("On the last day of the season, families filled the church hall for Show and Share Day.",
             "Parents and grandparents sit on benches in a church hall.", "ph-sa-l12-hall", [("families", "ezinụlọ")]),
            ("Chidi read his own little book aloud, and his mother clapped the loudest of all.",
             "Chidi reads from a folded book; his mother claps.", "ph-sa-l12-chidi", [("book", "akwụkwọ")]),
            ("Ada showed her grandmother how to tap each sound and blend them into a word.",
             "Ada taps letters on a card for her grandmother.", "ph-sa-l12-ada", []),
        ],
        "last": "word",
    },
    "p3": {
        "a1": "Each F1 child shows a family member the sound buttons and reads one word and one sentence.",
        "a2": "Help families sit beside their children and follow with a finger.",
        "children": "Show your family how you read.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["s|a|t", "p|i|n", "h|e|n", "r|ai|n", "f|ee|t"]},
            {"type": "TRICKY_WORDS", "words": ["I", "the", "he", "she", "me", "we", "be"]},
            {"type": "SENTENCES", "lines": ["I can tap and blend.", "Mum and Dad clap. I did it!"], "hide_buttons": True},
        ],
        "int": "Read your favourite card of the season to your family.",
        "adv": "Show your family pause, prompt, praise with a younger reader.",
    },
    "p4": {
        "a1": "Each F2 child reads the sentences to a family member with no buttons.",
        "a2": "Help families praise the reading: name one thing the child did well.",
        "children": "Read to your family without the buttons.",
        "widgets": [
            {"type": "SOUND_BUTTONS", "words": ["s|t|or|m", "p|r|ou|d", "ch|ee|r"]},
            {"type": "SENTENCES", "lines": ["This morning, Mum and Dad sit at the back.", "The mums and dads clap and cheer.", "We all did it!"], "hide_buttons": True},
        ],
        "int": "Tell your family one new word you learned and what it means.",
        "adv": "Let your family member read; you pause, prompt and praise.",
    },
    "p5": "Invite families to listen in on the pairs and praise one thing each.",
    "p6": {
        "tiers": {"B1": ["sat", "rain", "goaf", "reeb", "lorp"], "B2": ["storm", "proud", "woish", "zarp", "thorb"],
                  "INT_ADV": ["praise", "prompt", "pause", "plaip"]},
        "aliens": ["goaf", "reeb", "lorp", "woish", "zarp", "thorb", "plaip"],
    },
    "p7": "Thank the families and collect the mats; send every little book home.",
    "books": {
        "B1": ("I Did It!", ["I", "tap", "blend", "did"], [
            "Mum and Dad sit.", "Gran sits. Ugo sits.", "I get up.", "I can tap and blend.",
            "s, a, t: sat!", "Mum claps. Dad claps.", "Gran hugs me.", "I did it!",
        ]),
        "B2": ("Our Big Morning", ["morning", "proud", "cheer", "storm"], [
            "This morning, Mum and Dad sit at the back.", "Chidi stands up with his book.", "He points and blends: s, t, or, m: storm!", "Ngozi sings a song about the rain.",
            "Emeka and Amaka act out the hen and the frog.", "The mums and dads clap and cheer.", "Mum hugs me. Dad is proud.", "We all did it!",
        ]),
    },
    "qa": {
        "literal": ("Where did the families meet?", "In the church hall.", [("church", "ụka")]),
        "sequence": ("What did Chidi do at Show and Share Day?", "He read his own little book aloud to everyone."),
        "inference": ("Why did Chidi’s mother clap the loudest?", "She was proud of him; she heard her own son read a book he made."),
        "moral_q": ("Who will you read to at home this week?", "A parent, a grandparent, a brother or sister, a friend."),
        "moral": "Reading is a gift to share.",
    },
    "missions": {
        "INT": (["bring", "stand", "clap", "home", "play", "light"],
                ["Bring your family to the hall.", "Stand up and read your card.", "Clap for every reader!"],
                ["Today my family came to the club.", "I stood up and read my card in a clear voice.", "Then we all went home, happy and proud."]),
        "ADV": (["pause", "prompt", "praise", "listen", "family", "reader"],
                ["Pause when the reader is stuck.", "Prompt with the first sound.", "Praise what the reader did well."],
                ["Today we showed our families how to help a young reader.",
                 "First, pause and give the reader time to think.",
                 "Then prompt with a clue, and always praise the effort."]),
    },
}


# ---------------------------------------------------------------------------------------------

def write():
    data = json.load(open(SEASON, encoding="utf-8"))
    th = themes()
    lessons = [l for l in data["lessons"] if l["lesson_id"] == "L01"]
    alerts = {"L01": data["red_alerts"]["L01"]}
    cards = [c for c in data["mission_cards"] if c["lesson_id"] == "L01"]
    for code, L in LESSONS.items():
        lesson, red, cs = build(code, L, th[code])
        lessons.append(nfc(lesson))
        alerts[code] = nfc(red)
        cards += nfc(cs)
    data["lessons"] = lessons
    data["red_alerts"] = alerts
    data["mission_cards"] = cards
    data["mission_sheets"] = json.loads(json.dumps(cards))
    with open(SEASON, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return data


def call(op, *args):
    r = subprocess.run([CLI, "call", op, "--stdin"], input=json.dumps(list(args), ensure_ascii=False),
                       capture_output=True, text=True)
    try:
        return json.loads(r.stdout)
    except ValueError:
        raise SystemExit("%s failed: %s %s" % (op, r.stdout, r.stderr))


def check(data):
    bad = 0
    v = call("programme.validateSeasonLessons", data["lessons"])
    print("lessons:", "ok" if v.get("value", v).get("ok") else json.dumps(v, ensure_ascii=False)[:4000])
    bad += 0 if v.get("value", v).get("ok") else 1
    for l in data["lessons"]:
        code = l["lesson_id"]
        texts = {"B1": [], "B2": []}
        for band in ("B1", "B2"):
            b = l["minibooks"][band]
            texts[band].append(("book", " ".join(b["pages"]), "MINIBOOK"))
            texts[band].append(("title and warm-up", " ".join([b["title"]] + b.get("warmup", [])), {"min_ratio": 0, "max_out": 0}))
        for s in l["screens"]:
            left = s["big_screen_ui"].get("left")
            if not left:
                continue
            for w in left["widgets"]:
                words = []
                if "words" in w:
                    words = [x if isinstance(x, str) else x["word"] for x in w["words"]]
                    words = [x.replace("|", "") for x in words]
                if w["type"] == "SENTENCES":
                    words = w["lines"]
                if w["type"] == "SOUND_BUTTONS" and code == "L08" and left["track"] == "B1":
                    continue  # made-up words to blend on purpose
                kind = {"min_ratio": 0, "max_out": 0} if w["type"] == "TRICKY_WORDS" else "P4_SENTENCES"
                texts[left["track"]].append((w["type"], " ".join(words), kind))
        g = l["screens"][5]["big_screen_ui"]
        for band in ("B1", "B2"):
            real = [x for x in g["tiers"][band] if x not in g["alien_words"]]
            texts[band].append(("game", " ".join(real), "P4_SENTENCES"))
        for band, items in texts.items():
            for what, text, kind in items:
                r = call("programme.checkDecodableAt", text, band, code)
                r = r.get("value", r)
                issues = call("programme.decodabilityIssues", r, kind)
                issues = issues.get("value", issues)
                if issues:
                    bad += 1
                    print(code, band, what, issues,
                          [w["word"] for w in r["words"] if w["category"] not in ("decodable", "name")])
    lib = call("programme.seasonLibrary", [data])
    print("library:", json.dumps(lib, ensure_ascii=False)[:300])
    bad += 0 if lib.get("ok") else 1
    return bad


if __name__ == "__main__":
    d = write()
    if "--check" in sys.argv:
        sys.exit(1 if check(d) else 0)
