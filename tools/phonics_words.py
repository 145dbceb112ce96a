#!/usr/bin/env python3
"""Authoring helper for the phonics word banks: turns hand-written word lists into the specs of
content/phonics/layer1.json and layer2.json. The JSON files are the source of truth; this only saves
typing boxes. Layer-1 words are cut into boxes by the inventory's spellings (longest first), with
the two shared spellings named where a word uses them; each word goes to the group of its newest
sound. The core's content test checks every word afterwards.

usage: phonics_words.py <content dir>   (rewrites phonics/layer1.json and phonics/layer2.json)
"""
import json
import os
import sys

COUNTS = [25, 76, 104, 67, 60, 59, 53]

# th and oo name their sound; every other box is the inventory's only sound with that spelling.
TH_VOICED = {"this", "that", "then", "them", "than", "with"}
OO_SHORT = {"book", "look", "cook", "hook", "took", "foot", "good", "wood", "wool", "hood", "brook", "stood",
            "crook", "shook"}

LAYER1 = """
at an in it is as sat pat tap sap nap pan pin tin tip sip sit pit nip tan ant snap spin spit pants tint past
taps pins tips pass pits naps pans tins sits spat ants

cat can cap kit kid kin tick sick pick kick sack pack rack tack neck deck peck pet net set ten pen hen men den
red hat hit hip him hid ham had has his rat ran rap rip rim rid rest rent ram mat man map met mad mid mint mist
mess mend miss dad dip did din dim damp desk dent step stem spend spent send sent tent nest pest test trap trip
trim tram drip dress press crisp crack track trick stick stack snack skip skim skid skin scan scrap strap strip
stamp camp cramp ramp hand sand stand and end tend hint print sprint kept crest prim mast mask

dog log hog fog frog got hot pot not dot cot top stop mop hop pop on off bus bun bug but cut nut hut cup pup
sun run fun mud bud rub tub hug mug rug dug gum hum drum plum plug slug snug stuck duck luck truck tuck pluck
club crust must dust rust gust lump bump dump pump hunt fan fat fit fig fin fell fill fuss puff cuff cliff stiff
sniff staff stuff gift lift left loft soft raft craft lot lock clock block flock rock sock dock lick click flick
bill hill mill pill spill still drill grill doll dull gull bell sell tell smell spell lab lad lap lag leg let lit
lip lid lost lend lamp land blend flag flap flat flip flop glad glass grass grab grin grip bag big bog beg bet bit
bin bad bat bed band bend best belt blot brim bulb golf gulp silk milk help held melt felt elf self film from frost
fond fund bun bunk sunk dusk husk tusk bless bliss blob clog clot plot slot slim slip slam plan clap crab drop
spot sled scrub

rain train brain grain drain pain main mail nail tail sail snail rail paint faint aid maid paid raid jam jet jog jug
jump just job jab jig jot boat coat goat road load toad soak oak oat foal coal goal float moan loaf roast toast boast
coast croak cloak soap pie tie lie die tied fried dried cried tried bee see tree free feet meet seed need feed deep
keep sleep green seen peel feel heel jeep beef reef greet fort for or port sort sport fork cork pork torn born corn
horn storm form lord cord

zip zap zoom zoo zest buzz fizz jazz fuzz win wig wet web wag wit wind went west wept swim swam twin twig wing swing
sting king ring sing song long strong bang hang rang sang lung hung rung stung van vet vest moon soon noon food root
roof boot pool tool cool fool spoon broom room hoop loop stool mood book look cook hook took foot good wood wool hood
brook stood twist swept

this yes yet yell yam yelp yak box fox six mix fix wax tax ox next flex chin chip chop chat chest chick much such rich
lunch bench pinch punch champ check chill chess chimp inch bunch munch crunch torch porch coach cheek chain ship shop
shed shell fish dish wish rush brush crash flash shut shelf fresh cash splash shin shot sheep sheet shoot short thin
thick moth bath path cloth with this that then them than thud theft thump thing three throat thorn teeth tooth broth

quit quiz quick quack queen quilt quest squid out shout loud cloud proud round sound ground found pound mouth south
count snout spout scout trout pouch couch oil coin soil boil foil join joint point spoil moist due cue glue blue clue
true her herd term fern jerk perch verb stern car jar bar far star farm park dark card hard yard cart part art
arm harm charm start smart shark march sharp scarf chart barn yarn spark mark bark
"""

SPELLINGS = {}  # spelling -> list of (id, group)
ORDER = {}  # id -> master order


def load_inventory(content):
    with open(os.path.join(content, "phonics", "sounds.json"), encoding="utf-8") as f:
        for i, p in enumerate(json.load(f)):
            ORDER[p["id"]] = i
            for s in p["spellings"]:
                SPELLINGS.setdefault(s, []).append((p["id"], p["jolly_group"]))


def cut(word):
    boxes, i = [], 0
    while i < len(word):
        for n in (2, 1):
            part = word[i:i + n]
            if len(part) == n and part in SPELLINGS:
                boxes.append(part)
                i += n
                break
        else:
            raise SystemExit(f"no spelling for {word[i]!r} in {word!r}")
    return boxes


def spec_and_group(word):
    """The word's spec, its group and the id of its newest sound (for balancing a group's sounds)."""
    out, top, newest = [], 0, (0, "")
    for b in cut(word):
        ids = SPELLINGS[b]
        if b == "th":
            sound = "th_voiced" if word in TH_VOICED else "th_unvoiced"
            out.append(f"th/{sound}")
            top = max(top, 6)
            newest = max(newest, (ORDER[sound], sound))
        elif b == "oo":
            sound = "oo_short" if word in OO_SHORT else "oo_long"
            out.append(f"oo/{sound}")
            top = max(top, 5)
            newest = max(newest, (ORDER[sound], sound))
        else:
            out.append(b)
            top = max(top, ids[0][1])
            newest = max(newest, (ORDER[ids[0][0]], ids[0][0]))
    return " ".join(out), top, newest[1]


def layer1(layer2_words):
    groups = {g: [] for g in range(1, 8)}
    seen = set()
    for word in LAYER1.split():
        if word in seen or word in layer2_words:
            continue
        seen.add(word)
        spec, g, newest = spec_and_group(word)
        groups[g].append((newest, spec))
    for g in range(1, 8):
        # Take the words round-robin by their newest sound, so every sound of the group keeps words.
        buckets = {}
        for newest, spec in groups[g]:
            buckets.setdefault(newest, []).append(spec)
        order = []
        while any(buckets.values()):
            for key in sorted(buckets, key=lambda k: ORDER[k]):
                if buckets[key]:
                    order.append(buckets[key].pop(0))
        groups[g] = order
        have = len(groups[g])
        if have < COUNTS[g - 1]:
            print(f"G{g}: {have} words, {COUNTS[g - 1] - have} short", file=sys.stderr)
        groups[g] = groups[g][: COUNTS[g - 1]]
    return {"needs_review": True, "groups": {f"G{g}": groups[g] for g in range(1, 8)}}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    content = sys.argv[1]
    load_inventory(content)
    path2 = os.path.join(content, "phonics", "layer2.json")
    layer2_words = set()
    if os.path.exists(path2):
        with open(path2, encoding="utf-8") as f:
            for specs in json.load(f)["lists"].values():
                for spec in specs:
                    layer2_words.add("".join(t.split("/")[0].rstrip("*^") for t in spec.split() if t not in ".+"))
    data = layer1(layer2_words)
    with open(os.path.join(content, "phonics", "layer1.json"), "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
