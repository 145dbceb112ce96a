"""Season C · Festival & Harvest: twelve authored lessons (original, needs review)."""

GAME_AL = {  # made-up words per lesson (from the course's alien-word lists), foundation tiers
    "L01": (["ast", "tas"], ["joff", "raib"]), "L02": (["tisp", "nas"], ["liem", "nort"]),
    "L03": (["nep", "seck"], ["zeng", "wib"]), "L04": (["rint", "mep"], ["loog", "vem"]),
    "L05": (["sog", "gep"], ["yot", "mox"]), "L06": (["dif", "bef"], ["vep", "shog"]),
    "L07": (["nif", "bim"], ["moip", "quob"]), "L08": (["nop", "seg"], ["gart", "barp"]),
    "L09": (["foad", "jait"], ["thoop", "shoin"]), "L10": (["heeg", "neeb"], ["choud", "queep"]),
    "L11": (["jom", "jeem"], ["quam", "shink"]), "L12": (["lorp", "goaf"], ["tharb", "zarp"]),
}


def game(code, b1_real, b2_real, ia_real, ia_fake):
    f1, f2 = GAME_AL[code]
    return {"tiers": {"B1": b1_real + f1, "B2": b2_real + f2, "INT_ADV": ia_real + [ia_fake]},
            "alien": f1 + f2 + [ia_fake]}


LESSONS = {}

LESSONS["L01"] = dict(
    theme=("Harvest Drums Call!", "Ịgba Owuwe Ihe Ubi!"),
    story=dict(title="Harvest Drums Call!", ask="who is playing the drum?", last="begun", pages=[
        ("Early one morning in Enugu, a deep sound rolled across the village: dum, dum, dum!",
         "A village at dawn with smoke rising from kitchens.", "dawn", [("village", "obodo")]),
        ("It was old Papa Emeka beating the big talking drum under the mango tree.",
         "An old man beats a large drum under a mango tree.", "drum", [("drum", "ịgba")]),
        ("Chidi and Amaka ran out. “The harvest drums are calling,” said Mama. “The harvest has begun!”",
         "Two children run out of a house, smiling.", "run", [("harvest", "owuwe ihe ubi")]),
    ]),
    p3_words=["t|a|t", "s|a|t", "a|t"], arm_tap=["t|a|t", "s|a|t", "a|t"],
    chain=["a|s", "a|t", "s|a|t", "t|a|t", "t|a|s"],
    p4_words=["r|oa|d", "j|o|g", "r|ai|n", "c|oa|t"], p4_dictation=["road", "coat", "jog"],
    p4_sentences=["Ugo jogs up a road.", "Men in red coats."],
    p4_a1="Read the new sounds ai, j and oa with the group, then the two sentences about the drum.",
    adv_question="Answer: what did the drums tell the village?",
    books=dict(
        B1=dict(title="Tat-a-Tat!", warmup=["s", "a", "t", "tat"], pages=[
            "Tat-a-tat! Tat-a-tat!", "Chidi sat.", "Tat-a-tat!", "Amaka sat.", "Amaka sat as Chidi sat.",
            "Tat-a-tat! Tat!", "Chidi, Amaka, Emeka sat.", "Tat-a-tat-tat!"]),
        B2=dict(title="Ugo Can Drum", warmup=["road", "jog", "wait", "coat"], pages=[
            "Tap, tap, tap! A big drum.", "Ugo jogs up a road.", "A man has a big drum.", "Tap, tap, tap! Ugo sits.",
            "Men in red coats.", "Ugo gets a stick and a tin.", "Tap, tap! Ugo hits his tin.",
            "Ugo can drum! Tap, tap, tap!"]),
    ),
    game=game("L01", ["tat", "sat"], ["road", "wait", "coat"], ["drum", "harvest", "village"], "drust"),
    qa=dict(
        moral="Good news is for sharing.",
        literal=("Who was beating the drum?", "Old Papa Emeka.", [("drum", "ịgba")]),
        sequence=("What did Chidi and Amaka do when they heard the drum?", "They ran out of the house to see."),
        inference=("Why do you think the village uses a drum to share news?",
                   "Everyone can hear it far away; it calls people together."),
        moral_q=("How does your family share good news?", "Tell everyone, call on the phone, sing, visit neighbours."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="Short and clean: tat, not tatu.",
        short="Say t short and clean at the end of tat and sat, with nothing after it.",
        teacher="The drum sound tat is a good model of a clean last sound: the hand hits and stops. Children often "
                "add a vowel, tatu and satu. Beat a drum stroke on the table with each last t and stop dead.",
        examples=[("tat", "tatu"), ("sat", "satu"), ("at", "atu")],
        pairs=[("tat", "tatu"), ("sat", "satu")],
        let_go=["a short a said the Igbo way", "a soft t"],
        watch=["a vowel added after the last t", "s said as sh"],
    ),
    cards=dict(
        INT=(["drum", "stop", "spin", "step", "still", "spot"],
             ["Stop and hear the drum.", "The children spin and step.", "Stand still on the spot."],
             ["Dum, dum, dum went the big drum.", "Chidi had to stop and stand still.",
              "Then he ran to the spot under the tree."]),
        ADV=(["harvest", "village", "message", "signal", "gather", "predict"],
             ["The drum sends a message to the village.", "People gather under the tree.",
              "I predict that there will be a feast."],
             ["Early one morning a deep sound rolled across the village.", "Old Papa Emeka was beating the talking drum.",
              "Everyone knew the signal: the harvest had begun.",
              "Predict: what will the families do next? Ask one question."]),
    ),
)

LESSONS["L02"] = dict(
    theme=("Digging Yams with Papa", "Igwu Ji na Papa"),
    story=dict(title="Digging Yams with Papa", ask="what is Papa digging out of the ground?", last="hands", pages=[
        ("Papa took his hoe and Obi took a small stick, and they walked to the yam farm.",
         "A father and son walk to a farm of yam mounds.", "farm", [("farm", "ugbo")]),
        ("Papa dug around each mound slowly, so that the yam would not break.",
         "Papa digs carefully around a big mound.", "dig", [("yam", "ji")]),
        ("Out came a yam as long as Obi's arm! Obi held it up with both hands.",
         "Obi holds up a very long yam.", "yam", [("hands", "aka")]),
    ]),
    p3_words=["p|i|t", "t|a|p", "n|a|p", "s|i|p"], arm_tap=["p|i|t", "t|i|n", "n|a|p"],
    chain=["p|i|n", "p|i|t", "p|a|t", "s|a|t", "s|a|p", "s|i|p"],
    p4_words=["d|ee|p", "f|or", "t|ie", "f|ee|t"], p4_dictation=["deep", "for", "lies"],
    p4_sentences=["Dad digs deep.", "It lies in a deep pit."],
    p4_a1="Read the new sounds ie, ee and or with the group, then the two digging sentences.",
    adv_question="Answer: why did Papa dig slowly?",
    books=dict(
        B1=dict(title="A Pit", warmup=["pit", "tap", "nap", "sip"], pages=[
            "A pit.", "Nnamdi taps it.", "Tap, tap, tap.", "Is it in a pit?", "It is in a pit!", "Nnamdi pats it.",
            "Nnamdi sits. Nnamdi naps.", "Tap, tap! Nap, Nnamdi!"]),
        B2=dict(title="Dig, Dig, Dig", warmup=["deep", "feet", "for", "lies"], pages=[
            "Dad and Obi dig in a big pit.", "Dad digs deep.", "Obi digs and digs.", "It lies in a deep pit.",
            "Is it a rock? It is not.", "Dad lifts it up.", "It is big! Obi grins.", "It is for Gran!"]),
    ),
    game=game("L02", ["pit", "tap"], ["deep", "feet", "for"], ["yam", "hoe", "mound"], "ploop"),
    qa=dict(
        moral="Slow and careful wins.",
        literal=("What did Papa and Obi dig?", "Yams.", [("yam", "ji")]),
        sequence=("What happened after Papa dug around the mound?", "A long yam came out and Obi held it up."),
        inference=("Why would a broken yam be bad?", "It rots fast and cannot be kept or sold."),
        moral_q=("When is it good to go slowly and carefully?", "Carrying water, writing neatly, crossing a road."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="Lips shut on p: pit, not pitu.",
        short="Close the lips on p and tap the t once at the end of pit and tap.",
        teacher="Children often open the mouth after a last p or t and add a vowel: pit becomes pitu, tap becomes "
                "tapu. Keep the lips shut after p; tap t once, like a drum stroke. n at the end is hummed, not "
                "followed by i.",
        examples=[("pit", "pitu"), ("tap", "tapu"), ("pin", "pini")],
        pairs=[("pit", "pitu"), ("pin", "pini")],
        let_go=["i said a little long", "a soft p"],
        watch=["a vowel added after p, t or n", "p said as f"],
    ),
    cards=dict(
        INT=(["trip", "grab", "grin", "brown", "bring", "truck"],
             ["Bring the hoe to the farm.", "Grab the brown yam.", "Obi had a big grin."],
             ["Papa and Obi made a trip to the farm.", "They dug up a big brown yam.", "Obi gave a big grin."]),
        ADV=(["Papa", "Obi", "yam", "farm", "hoe", "Enugu"],
             ["Papa and Obi live near Enugu.", "Obi carried the yam home.", "The hoe was by the door."],
             ["On Saturday Papa and Obi went to the farm.", "Papa took his hoe, and Obi took a stick.",
              "They dug out yams for the New Yam Festival.",
              "Circle each noun in black; which nouns need a capital letter?"]),
    ),
)

LESSONS["L03"] = dict(
    theme=("Corn on the Fire", "Ọka n’Ọkụ"),
    story=dict(title="Corn on the Fire", ask="what is cooking on the fire?", last="corn", pages=[
        ("In the evening Mama built a small fire in the yard and set fresh corn on the coals.",
         "Corn cobs roast on glowing coals in a yard.", "coals", [("fire", "ọkụ")]),
        ("The corn hissed and popped. The smell made everyone hungry.",
         "Children sit around the fire, sniffing the air.", "smell", [("hungry", "agụụ")]),
        ("Mama gave each child a cob with a piece of coconut, and they cheered, “Sweet corn!”",
         "Each child holds a roasted cob of corn.", "cobs", [("corn", "ọka")]),
    ]),
    p3_words=["n|e|t", "s|n|a|ck", "p|e|n", "k|i|t"], arm_tap=["n|e|ck", "p|e|t", "k|i|t"],
    chain=["n|e|t", "n|e|ck", "p|e|ck", "p|i|ck", "p|a|ck", "s|a|ck"],
    p4_words=["c|or|n", "s|i|ng", "w|i|n", "s|w|i|ng"], p4_dictation=["corn", "sing", "wet"],
    p4_sentences=["Mum sets it on hot coals.", "Ada sings a corn song."],
    p4_a1="Read the new sounds z, w and ng with the group, then the two sentences by the fire.",
    adv_question="Answer: how did the children know the corn was nearly ready?",
    books=dict(
        B1=dict(title="A Snack Sack", warmup=["net", "snack", "pen", "kit"], pages=[
            "A sack. It is a snack sack!", "Ada picks it.", "Obi tips it in a pan.", "Tick, tick, tick! It is in a pan.",
            "Kit, a cat, sits.", "Kit naps.", "Ada picks a snack.", "Snack, snack! Ada, Obi, Kit!"]),
        B2=dict(title="Hot Corn", warmup=["corn", "sing", "wet", "swing"], pages=[
            "Mum brings corn.", "Obi and Ada sit and wait.", "Mum sets it on hot coals.", "Hiss! Pop! Pop!",
            "Ada sings a corn song.", "Obi spins and spins.", "Hot corn! Mum peels it.", "Hot corn for Obi and Ada!"]),
    ),
    game=game("L03", ["net", "pen"], ["corn", "sing", "wet"], ["coconut", "roast", "smoke"], "smoak"),
    qa=dict(
        moral="Food tastes best shared.",
        literal=("Where did Mama put the corn?", "On the coals of a fire.", [("fire", "ọkụ")]),
        sequence=("What did the corn do on the fire?", "It hissed and popped."),
        inference=("Why did the smell make everyone hungry?", "Roasting corn smells sweet and good; it tells you food is near."),
        moral_q=("What food does your family share in the evening?", "Roast corn, ube, yam, groundnuts, stories with food."),
    ),
    alert=dict(
        focus=["CLUSTER"], pair_focus="CLUSTER",
        screen="Glue s and n: snack, not sinack.",
        short="Glue s and n together at the start of snack, with no vowel between them.",
        teacher="Igbo syllables never start with s and another consonant, so children slip a vowel in: snack becomes "
                "sinack, step becomes sitep. Hold the s, slide into n, and keep the k at the end clean.",
        examples=[("snack", "sinack"), ("step", "sitep"), ("neck", "neki")],
        pairs=[("snack", "sinack"), ("step", "sitep")],
        let_go=["e said a little open", "ck said softly"],
        watch=["a vowel slipped between s and n", "a vowel added after ck"],
    ),
    cards=dict(
        INT=(["smoke", "flame", "bite", "time", "side", "shine"],
             ["The flame was bright.", "It is time to bite the corn.", "Smoke went up at the side."],
             ["Mama set the corn by the flame.", "Smoke went up, and the coals began to shine.",
              "“Is it time?” said Chidi. “Yes, come and bite!”"]),
        ADV=(["she", "they", "we", "it", "any", "many"],
             ["She set the corn on the coals.", "Are there any cobs left?", "How many cobs did they eat!"],
             ["Mama made a fire, and she set the corn on it.", "Did they wait? Yes, they waited and waited!",
              "We ate many cobs, and it was the best evening.",
              "Add a full stop, question mark or exclamation mark to each line."]),
    ),
)

LESSONS["L04"] = dict(
    alert_side="B2",
    theme=("Baskets Full of Cassava", "Nkata Jupụtara n’Akpụ"),
    story=dict(title="Baskets Full of Cassava", ask="what is in the baskets?", last="home", pages=[
        ("Aunty Ifeoma's cassava was ready. The whole family came to help pull the roots.",
         "A family pulls up cassava plants in a field.", "field", [("cassava", "akpụ")]),
        ("They pulled and shook off the soil, then filled basket after basket.",
         "Baskets overflowing with long cassava roots.", "baskets", [("basket", "nkata")]),
        ("The baskets were heavy, so everyone carried one together, singing all the way home.",
         "A line of people carry baskets on their heads, singing.", "home", [("together", "ọnụ")]),
    ]),
    p3_words=["h|e|n", "r|e|d", "s|a|ck", "h|a|n|d"], arm_tap=["h|e|n", "r|a|m", "d|a|d"],
    chain=["r|a|m", "r|a|t", "m|a|t", "m|a|d", "h|a|d", "h|i|d"],
    p4_words=["r|oo|t|s", "g|oo|d", "v|a|n", "f|oo|d"], p4_dictation=["roots", "good", "van"],
    p4_sentences=["Look! Big roots, good roots!", "Zoom! Good food in a van."],
    p4_a1="Read the new sounds v and the two oo sounds with the group (food, good), then the sentences.",
    adv_question="Answer: how did the family carry the heavy baskets?",
    books=dict(
        B1=dict(title="Dad and Ada and a Hen", warmup=["hen", "red", "sack", "hand"], pages=[
            "Dad has a red sack.", "Ada has a tin pan.", "Dad picks. Ada picks.", "Dad packs his sack.",
            "Ada packs a pan.", "A hen sits in Ada's pan!", "Ada is mad at a hen.", "Dad and Ada and a hen!"]),
        B2=dict(title="Good Roots", warmup=["roots", "good", "van", "food"], pages=[
            "Look! Big roots, good roots!", "Mum digs up ten roots.", "Obi fills a big sack.", "It is full!",
            "Mum fills a sack. It is full too!", "Dad gets a van.", "Zoom! Good food in a van.", "Good job, Obi!"]),
    ),
    game=game("L04", ["hen", "red"], ["roots", "good", "van"], ["cassava", "basket", "heavy"], "bassock"),
    qa=dict(
        moral="Many hands make work light.",
        literal=("Whose cassava was ready?", "Aunty Ifeoma's.", [("cassava", "akpụ")]),
        sequence=("What did they do with the roots after pulling them?", "They shook off the soil and filled the baskets.",
                  [("basket", "nkata")]),
        inference=("Why did they sing on the way home?", "Singing makes heavy work feel lighter and keeps everyone together."),
        moral_q=("What job at home is easier when we all help?", "Sweeping, carrying water, cooking, washing plates."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long oo is longer: food, foot.",
        short="Hold the long oo of food longer than the short oo of good and foot.",
        teacher="Igbo has no long and short vowel pairs, so food and foot, pool and pull can sound the same. Stretch "
                "your arms for the long oo and keep them close for the short one. The d of food and good still stops "
                "cleanly.",
        examples=[("food", "fud"), ("good", "goood"), ("root", "rut")],
        pairs=[("food", "foot"), ("pool", "pull")],
        let_go=["r said a little rolled", "v said softly"],
        watch=["long and short oo said the same", "v said as f"],
    ),
    cards=dict(
        INT=(["hope", "home", "rope", "huge", "tune", "these"],
             ["These baskets are huge.", "Tie the rope and go home.", "We sang a happy tune."],
             ["Here are the baskets, full and huge.", "They tied them with rope and went home.",
              "“We hope there is more,” they said, and sang a tune."]),
        ADV=(["pull", "shake", "fill", "carry", "sing", "share"],
             ["They pull the roots from the soil.", "Ifeoma shakes off the soil.", "Everyone carries a basket."],
             ["Before sunrise the family walked to the field.", "They pulled, shook and filled the baskets.",
              "The other families were singing when they passed.",
              "Underline the verbs in red, then plan my own story #1 about a harvest."]),
    ),
)

LESSONS["L05"] = dict(
    theme=("The New Yam Festival", "Iri Ji Ọhụrụ"),
    story=dict(title="The New Yam Festival", ask="who eats the first yam?", last="dance", pages=[
        ("Every year, when the yams are ready, the whole town gathers for the New Yam Festival.",
         "A crowded village square decorated with palm fronds.", "square", [("yam", "ji")]),
        ("The Igwe eats the first new yam and thanks God and the farmers for the good harvest.",
         "The Igwe in a red cap holds up a roasted yam.", "igwe", [("farmers", "ndị ọrụ ugbo")]),
        ("Then the drums begin, and everyone, young and old, comes out to dance.",
         "People of all ages dance to drummers.", "dance", [("dance", "egwu")]),
    ]),
    p3_words=["d|r|u|m", "h|o|t", "r|u|n", "p|o|t"], arm_tap=["h|o|t", "r|u|n", "d|o|g"],
    chain=["r|u|n", "r|u|g", "h|u|g", "m|u|g", "m|u|d", "m|a|d"],
    p4_words=["y|a|m", "s|i|x", "ch|o|p", "b|o|x"], p4_dictation=["yams", "six", "lunch"],
    p4_sentences=["Igwe has six big yams.", "Yum! Yams, yams, yams!"],
    p4_a1="Read the new sounds y, x and ch with the group, then the two festival sentences.",
    adv_question="Answer: why does the Igwe eat the first yam?",
    books=dict(
        B1=dict(title="Drums!", warmup=["drum", "hot", "fun", "pot"], pages=[
            "Drums! Drums!", "Igwe gets up.", "Igwe has a pot.", "Tum, tum, tum! Drums!", "Ugo and Ada run and hop.",
            "Mum has a hot pot.", "Ugo gets a cup.", "Hot, hot sun!"]),
        B2=dict(title="Yams for Lunch", warmup=["yam", "six", "chop", "box"], pages=[
            "It is a yam fest!", "Igwe has six big yams.", "Igwe cuts a yam. Chop!", "Yes! Yams for lunch!",
            "Mum cooks yams in a big pot.", "Chidi gets a big red box.", "Drums! Chidi and Ugo jig and hop.",
            "Yum! Yams, yams, yams!"]),
    ),
    game=game("L05", ["drum", "hot"], ["yam", "six", "chop"], ["festival", "thank", "crowd"], "froast"),
    qa=dict(
        moral="Give thanks for what you have.",
        literal=("Who eats the first new yam?", "The Igwe.", [("yam", "ji")]),
        sequence=("What happens after the Igwe eats the yam?", "The drums begin and everyone dances."),
        inference=("Why does the whole town gather for the festival?",
                   "The harvest feeds everyone; they celebrate and give thanks together."),
        moral_q=("What are you thankful for this year?", "Family, food, friends, school, the reading club."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="End on g: hug, not hugu.",
        short="Stop on the last g of hug and the last x of six, with nothing after.",
        teacher="The bouncy last sounds g and x invite an extra vowel: hug becomes hugu, six becomes sikisi. Touch the "
                "throat for g and stop; say x as one quick k-s. Let the children feel the stop with a hand clap.",
        examples=[("hug", "hugu"), ("six", "sikisi"), ("drum", "drumu")],
        pairs=[("hug", "hugu"), ("drum", "drumu")],
        let_go=["u said a little like o", "y said softly"],
        watch=["a vowel added after g or x", "m at the end followed by u"],
    ),
    cards=dict(
        INT=(["day", "play", "enjoy", "boy", "feast", "eat"],
             ["It is a feast day.", "The boys play the drums.", "We eat and enjoy the new yam."],
             ["On the feast day every boy and girl came to play.", "The Igwe ate the first yam.",
              "Then we all could eat and enjoy the day."]),
        ADV=(["proud", "crowded", "delicious", "colourful", "loud", "grateful"],
             ["The crowded square was colourful.", "The roasted yam was delicious.",
              "The grateful farmers danced to the loud drums."],
             ["The square was crowded because the festival had come.", "The Igwe wore a colourful robe.",
              "He ate the first delicious yam, and the grateful farmers cheered.",
              "Make each sentence longer with two adjectives."]),
    ),
)

LESSONS["L06"] = dict(
    theme=("Masquerades in the Village Square", "Mmanwụ n’Ama Obodo"),
    story=dict(title="The Dancing Masquerade", ask="what is the masquerade wearing?", last="again", pages=[
        ("On the third day of the festival a masquerade came dancing into the village square.",
         "A tall masquerade with raffia and a carved mask.", "square", [("masquerade", "mmanwụ")]),
        ("Its costume was made of raffia and bright cloth, and bells rang on its ankles.",
         "Close-up of bells on the masquerade's ankles.", "bells", [("bells", "mgbịrịgba")]),
        ("Ngozi held Mama's hand tightly, then laughed when it spun round and round again.",
         "Ngozi laughs as the masquerade spins.", "again", [("laughed", "chịrị ọchị")]),
    ]),
    p3_words=["m|a|s|k", "b|e|ll", "f|l|i|p", "l|e|g"], arm_tap=["b|e|ll", "l|e|g", "f|i|n"],
    chain=["b|a|g", "b|a|t", "b|e|t", "b|e|l|t", "m|e|l|t", "f|e|l|t"],
    p4_words=["sh|e|ll", "th|i|s", "w|i|th", "f|i|sh"], b2_tricky=["I", "the"], p4_dictation=["shell", "this", "then"],
    p4_sentences=["It has shells and bells.", "I clap for the mask."],
    p4_a1="Read the new sounds sh and th with the group, the tricky words I and the, then the sentences.",
    adv_question="Answer: how did Ngozi feel at first, and at the end?",
    books=dict(
        B1=dict(title="A Big Mask", warmup=["mask", "bell", "flip", "leg"], pages=[
            "A big mask!", "It has bells on its legs.", "Bell, bell, bell!", "It can hop and flip.",
            "Ada and Ugo run.", "It is a big red mask.", "It spins. It claps.", "Ada and Ugo clap. Fun!"]),
        B2=dict(title="The Mask", warmup=["shell", "this", "with", "then"], pages=[
            "The mask is big.", "It has shells and bells.", "Shh! Then the drums!", "I see the mask.",
            "It spins with a long stick.", "Then it runs at Ngozi!", "Ngozi is not sad. Ngozi is glad!",
            "I clap for the mask."]),
    ),
    game=game("L06", ["mask", "bell"], ["shell", "this", "fish"], ["raffia", "costume", "spin"], "flamp"),
    qa=dict(
        moral="Brave hearts can laugh.",
        literal=("What rang on the masquerade's ankles?", "Bells.", [("bells", "mgbịrịgba")]),
        sequence=("What did the masquerade do that made Ngozi laugh?", "It spun round and round."),
        inference=("Why did Ngozi hold Mama's hand tightly?", "She was a little afraid of the tall masquerade at first."),
        moral_q=("What helps you when something new scares you?", "Holding a hand, watching first, asking questions."),
    ),
    alert=dict(
        focus=["CLUSTER"], pair_focus="CLUSTER",
        screen="Glue f and l: flip, not filip.",
        short="Glue f and l together in flip, and c and l in clap, with no vowel between.",
        teacher="The new sounds l, f and b give many starts like fl, cl and bl. Children put a vowel between them: "
                "flip becomes filip, clap becomes kilap. Hold the f, slide to l, and show two fingers sliding "
                "together.",
        examples=[("flip", "filip"), ("clap", "kilap"), ("belt", "beliti")],
        pairs=[("flip", "filip"), ("clap", "kilap")],
        let_go=["l said a little dark", "b said softly"],
        watch=["a vowel slipped into fl or cl", "f said as p"],
    ),
    cards=dict(
        INT=(["hand", "stand", "band", "fast", "last", "clap"],
             ["Stand at the back of the band.", "Clap fast, then stop.", "Hold my hand at last."],
             ["The band began, and the mask came fast.", "Ngozi had to stand and hold Mama's hand.",
              "At last she could clap and laugh."]),
        ADV=(["pause", "prompt", "praise", "could", "should", "put"],
             ["Pause and let your buddy think.", "Prompt: could the word be costume?", "Praise: you read that well!"],
             ["Your buddy reads: the masquerade put on its costume.", "She stops at masquerade.",
              "You pause, then you could prompt: clap the beats. Then you should praise.",
              "Practise pause, prompt, praise with your buddy."]),
    ),
)

LESSONS["L07"] = dict(
    alert_side="B2",
    theme=("Sharing Food with Neighbours", "Ịkekọrịta Nri na Ndị Agbata Obi"),
    story=dict(title="A Plate for Every Door", ask="where are the children taking the food?", last="thanks", pages=[
        ("After the festival Mama cooked a big pot of yam pottage with fish and vegetables.",
         "A big pot of yam pottage on a kitchen fire.", "pot", [("pot", "ite")]),
        ("Nkechi and Nnamdi carried covered plates to the neighbours on their street.",
         "Two children carry covered plates down a street.", "street", [("neighbours", "ndị agbata obi")]),
        ("Each neighbour smiled, and old Mama Ugo sent back a bag of oranges with her thanks.",
         "An old woman hands a bag of oranges to the children.", "oranges", [("thanks", "ekele")]),
    ]),
    p3_words=["c|u|p", "n|u|t|s", "b|u|n", "e|gg"], b1_tricky=["I", "the", "he", "she", "me", "we", "be"],
    arm_tap=["c|u|p", "b|u|n", "e|gg"],
    chain=["s|i|p", "s|l|i|p", "s|l|a|p", "c|l|a|p", "c|l|a|m", "c|l|a|m|p"],
    p4_words=["j|oi|n", "r|ou|n|d", "qu|i|ck", "ou|t"], b2_tricky=["he", "she", "me", "we", "be"],
    p4_dictation=["join", "round", "quick"],
    p4_sentences=["“Join us!” Nnamdi shouts.", "We sit on mats in a big ring."],
    p4_a1="Read the new sounds qu, ou and oi with the group, the tricky words he, she, me, we, be, then the sentences.",
    adv_question="Answer: what did Mama Ugo send back, and why?",
    books=dict(
        B1=dict(title="Ten Cups", warmup=["cup", "nuts", "bun", "egg"], pages=[
            "Mum has a big pot.", "I get ten cups.", "Ada fills ten cups.", "He gets a cup. She gets a cup.",
            "I run up a hill.", "Nkechi gets a cup. Nnamdi gets a cup.", "Nkechi and Nnamdi hug me.",
            "We sit. We sip. It is fun."]),
        B2=dict(title="Join Us!", warmup=["join", "round", "out", "quick"], pages=[
            "Mum cooks yam and fish in a big pot.", "Nkechi gets ten pots and cups.", "He runs out. She runs out.",
            "Nkechi and Nnamdi bring food round the block.", "“Join us!” Nnamdi shouts.", "Men, mums and kids join in.",
            "We sit on mats in a big ring.", "Chat and munch! Good food!"]),
    ),
    game=game("L07", ["cup", "bun"], ["join", "round", "quick"], ["neighbour", "plate", "share"], "shoop"),
    qa=dict(
        moral="Kindness comes back to you.",
        literal=("What did Mama cook?", "Yam pottage with fish.", [("pot", "ite")]),
        sequence=("Where did Nkechi and Nnamdi take the plates?", "To every house on their street.",
                  [("neighbours", "ndị agbata obi")]),
        inference=("Why did Mama Ugo send back oranges?", "She was thankful and wanted to share something too."),
        moral_q=("How can you share with a neighbour this week?", "Share food, help carry things, greet them, play kindly."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="Stop on the n: join, not joini.",
        short="Join and round end on a consonant: glide the vowel, then stop, add nothing.",
        teacher="After the long new vowels oi and ou, children often add a vowel to the last consonant: joini, "
                "roundu. Glide the vowel, then close on the last sound. In he, she and me the e says its name.",
        examples=[("join", "joini"), ("round", "roundu"), ("cup", "cupu")],
        pairs=[("join", "joini"), ("cup", "cupu")],
        let_go=["ou said a little short", "qu said as kw with soft lips"],
        watch=["a vowel after the last n or d", "oi said as o"],
    ),
    cards=dict(
        INT=(["light", "night", "right", "down", "now", "bowl"],
             ["Take the bowl down the street.", "Go right at the light.", "It is night now."],
             ["Which house is next? The one on the right.", "Nkechi went down the street with a bowl.",
              "When they got home, it was night."]),
        ADV=(["kindly", "quickly", "carefully", "happily", "right", "two"],
             ["Nkechi carried the plate carefully.", "Nnamdi walked quickly to the right.",
              "Two neighbours smiled happily."],
             ["Mama kindly cooked a big pot of pottage.", "The two children carried the plates carefully.",
              "Old Mama Ugo would not let them go without oranges.", "Underline each -ly word in orange."]),
    ),
)

LESSONS["L08"] = dict(
    alert_side="B2",
    theme=("Moonlight Games", "Egwu Ọnwa"),
    story=dict(title="Games Under the Moon", ask="what games are the children playing?", last="moon", pages=[
        ("On a bright night under a full moon, the children of the village met in the open square.",
         "Children gather in a square lit by a full moon.", "square", [("moon", "ọnwa")]),
        ("They played hide and seek, sang call-and-answer songs and told riddles.",
         "Children play a circle game and sing.", "circle", [("riddles", "agwụgwa")]),
        ("When the mothers called them home, they walked back slowly, singing to the moon.",
         "Children walk home in a line under the moon.", "moon", [("home", "ụlọ")]),
    ]),
    p3_words=["h|o|p", "s|k|i|p", "c|l|a|p", "h|i|d"], b1_tricky=["I", "she", "we", "the"],
    arm_tap=["h|o|p", "h|i|d", "c|l|a|p"],
    chain=["h|o|p", "h|o|t", "h|i|t", "h|i|d", "l|i|d"],
    p4_words=["s|t|ar|s", "d|ar|k", "u|n|d|er", "g|ar|d|e|n"], b2_tricky=["all", "are", "to", "was"],
    p4_dictation=["stars", "under", "moon"],
    p4_sentences=["A big moon is up. Stars are out.", "We sing a moon song and clap."],
    p4_a1="Read the new sounds ue, er and ar with the group, the tricky words was, to, do, are, all, then the sentences.",
    adv_question="Answer: what three things did the children do in the square?",
    books=dict(
        B1=dict(title="Hop, Skip, Clap", warmup=["hop", "skip", "clap", "hid"], pages=[
            "It is dusk.", "Ugo and Ngozi run up a hill.", "Ada hid in a dip.", "Ugo hid in a pit.",
            "Ngozi is it. She runs.", "Ngozi gets Ada! Ada is it.", "We clap, skip and hop.", "Fun, fun, fun! Bed!"]),
        B2=dict(title="Under the Moon", warmup=["moon", "stars", "dark", "under"], pages=[
            "A big moon is up. Stars are out.", "Chidi, Amaka and Obi run out.",
            "Chidi counts at a tree.", "Amaka is under a cart.", "Obi is in a dark garden.",
            "Chidi runs and looks.", "“I can see Amaka!”", "We sing a moon song and clap."]),
    ),
    game=game("L08", ["hop", "clap"], ["stars", "dark", "under"], ["moonlight", "riddle", "seek"], "mirp"),
    qa=dict(
        moral="Play fair, play together.",
        literal=("Where did the children meet?", "In the open square.", [("moon", "ọnwa")]),
        sequence=("What did they do when the mothers called?", "They walked home slowly, singing to the moon."),
        inference=("Why do children play outside on moonlit nights?", "The moon gives light, it is cool, and the day's work is done."),
        moral_q=("How do you make sure everyone can join a game?", "Invite them, take turns, explain the rules, no pushing."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long ar, short a: park, pack.",
        short="Make the long ar of park and dark longer than the short a of pack.",
        teacher="The new sound ar is long and open, but many children say it short, so park sounds like pack and dark "
                "like dak. Open the mouth like a yawn and hold ar. With made-up words, blend every sound; never "
                "guess.",
        examples=[("park", "pak"), ("dark", "dak"), ("stars", "stas")],
        pairs=[("park", "pack"), ("barn", "ban")],
        let_go=["er said with a light Igbo e", "r not sounded after ar"],
        watch=["ar said as short a", "a made-up word guessed as a real one"],
    ),
    cards=dict(
        INT=(["bird", "girl", "turn", "new", "saw", "ball"],
             ["It is your turn to hide.", "The girl saw a bird.", "We have a new ball."],
             ["The girls and boys met under the moon.", "It was Amaka's turn to hide.",
              "She saw a bird fly over with the new moon."]),
        ADV=(["and", "but", "so", "when", "because", "four"],
             ["We sang, and we clapped.", "Chidi hid, but Amaka found him.", "They went home because it was late."],
             ["Four friends met in the square when the moon was full.", "They played, and they sang.",
              "Obi hid well, but Amaka goes everywhere, so she found him.",
              "Circle each joining word in purple, then write my own book #2."]),
    ),
)

LESSONS["L09"] = dict(
    theme=("Groundnuts in the Sun", "Ahụekere n’Anwụ"),
    story=dict(title="Groundnuts in the Sun", ask="why are the groundnuts on the mat?", last="crunch", pages=[
        ("Grandma spread the groundnuts on a big mat to dry in the hot sun.",
         "Groundnuts spread on a woven mat in the sun.", "mat", [("groundnuts", "ahụekere")]),
        ("A hungry goat crept up to the mat. “Shoo!” shouted Ngozi, and it ran away.",
         "Ngozi waves her arms at a goat.", "goat", [("goat", "ewu")]),
        ("In the evening Grandma roasted some nuts, and everyone enjoyed the crunch.",
         "The family eats roasted groundnuts together.", "crunch", [("grandma", "nne ochie")]),
    ]),
    p3_words=["g|oa|t", "r|ai|n", "j|u|g", "j|a|m"], b1_tricky=["we", "the", "he"],
    arm_tap=["g|oa|t", "r|ai|n", "j|a|m"],
    chain=["g|oa|t", "c|oa|t", "b|oa|t", "b|oa|s|t", "r|oa|s|t"],
    p4_words=["g|r|ou|n|d", "c|r|i|s|p", "c|r|u|n|ch", "m|ou|th"], b2_tricky=["of", "the", "to"],
    p4_dictation=["ground", "crisp", "crunch"],
    p4_sentences=["Gran has a big sack of groundnuts.", "Ngozi shouts, “Shoo, goat!”"],
    p4_a1="Review the tricky word of with the group, then read the sentences smoothly, like talking.",
    adv_question="Answer: why did Grandma dry the groundnuts in the sun?",
    books=dict(
        B1=dict(title="Nuts on a Mat", warmup=["goat", "rain", "jug", "nut"], pages=[
            "Gran has a big sack.", "Nuts! Nuts in a sack!", "We tip the nuts on a mat.",
            "The sun is hot. The nuts get hot.", "A goat! It gets a nut!", "Ada runs at the goat. Get back, goat!",
            "Rain! Rain!", "We tip the nuts in the sack. Gran is glad."]),
        B2=dict(title="Shoo, Goat!", warmup=["groundnuts", "crisp", "mouth", "shoo"], pages=[
            "Gran has a big sack of groundnuts.", "We tip them on a mat in the sun.",
            "The sun is hot, and the nuts get crisp.", "A thin goat trots up to the mat.", "Ngozi shouts, “Shoo, goat!”",
            "The goat runs off with a nut in its mouth.", "Then dark clouds! We pack the nuts in the sack.",
            "Gran roasts a pot of nuts for us. Crunch!"]),
    ),
    game=game("L09", ["goat", "rain"], ["crisp", "ground", "mouth"], ["groundnut", "roast", "shell"], "groast"),
    qa=dict(
        moral="Watch over what is yours.",
        literal=("Where did Grandma dry the groundnuts?", "On a big mat in the hot sun.", [("groundnuts", "ahụekere")]),
        sequence=("What did Ngozi do when the goat came?", "She shouted “Shoo!” and it ran away.", [("goat", "ewu")]),
        inference=("Why do groundnuts need to be dry?", "Dry nuts keep for a long time and do not go bad."),
        moral_q=("How do you help look after things at home?", "Keep animals away, cover food, put things back."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long oa, short o: coat, cot.",
        short="Goat and coat have the long oa; cot has the short o. Make the long one longer.",
        teacher="The new sounds ai and oa are long glides; children often say them short, so goat sounds like got and "
                "paid like pad. Round the lips and glide the oa; smile into the ai. End cleanly on the last sound.",
        examples=[("goat", "got"), ("paid", "pad"), ("wait", "wet")],
        pairs=[("coat", "cot"), ("paid", "pad")],
        let_go=["oa said as a pure long o", "j said a little soft"],
        watch=["oa said as short o", "ai said as short e"],
    ),
    cards=dict(
        INT=(["sunny", "dusty", "hungry", "dry", "sky", "tiny"],
             ["It was a sunny, dusty day.", "A hungry goat came by.", "The tiny nuts were dry."],
             ["The sky was blue and the day was sunny.", "Grandma put the tiny nuts out to dry.",
              "A hungry goat tried to eat them, but Ngozi was ready."]),
        ADV=(["once", "their", "made", "cellar", "garage", "photo"],
             ["Once upon a time, Grandma made a big harvest.", "Their goat ran into the garage.",
              "Papa took a photo of the nuts."],
             ["Once the groundnuts were dry, Grandma made a plan.", "She put some in their store and roasted the rest.",
              "Papa took a photo of the family eating them.",
              "Close the book and sum up the story in 90 seconds."]),
    ),
)

LESSONS["L10"] = dict(
    theme=("The Igwe Thanks the Farmers", "Igwe Na-ekele Ndị Ọrụ Ugbo"),
    story=dict(title="The Igwe Thanks the Farmers", ask="what are the farmers bringing to the palace?", last="farmers", pages=[
        ("After the festival the Igwe invited all the farmers to his palace in Onitsha.",
         "Farmers in their best clothes arrive at a palace gate.", "gate", [("palace", "obi eze")]),
        ("They brought yams, corn, cassava and peppers, and laid them before him.",
         "Piles of yams, corn and peppers in front of the Igwe.", "piles", [("peppers", "ose")]),
        ("The Igwe stood up and said, “Our town eats because of you. Thank you, farmers.”",
         "The Igwe stands and raises his fan to the farmers.", "farmers", [("thank", "daalụ")]),
    ]),
    p3_words=["c|or|n", "s|ee|d", "h|or|n", "f|ee|d"], b1_tricky=["he", "me", "we", "the"],
    arm_tap=["c|or|n", "h|or|n", "s|ee|d"],
    chain=["s|ee|d", "n|ee|d", "f|ee|d", "f|ee|t", "f|ee"],
    p4_words=["f|ar|m|er|s", "h|ar|v|e|s|t", "b|a|s|k|e|t", "th|a|n|k|s"], b2_tricky=["the", "of", "are", "we"],
    p4_dictation=["farmers", "harvest", "thankful"],
    p4_sentences=["He thanks farmers for a good harvest.", "Gran brings a basket of peppers."],
    p4_a1="Review sound pairs with the group (ar, a; ee, i), then ask three find-it and two think questions.",
    adv_question="Lead a group talk: why should a town thank its farmers?",
    books=dict(
        B1=dict(title="Corn for Igwe", warmup=["corn", "seed", "horn", "feed"], pages=[
            "Igwe sits in red.", "Igwe has a horn.", "Dad has corn. Mum has nuts.", "Gran has seeds.",
            "He nods. He is glad.", "Igwe claps for Dad and Mum.", "We clap for Gran.", "Corn for me, corn for Igwe!"]),
        B2=dict(title="A Good Harvest", warmup=["farmers", "harvest", "basket", "thankful"], pages=[
            "Farmers march to the Igwe's compound.", "Mum brings corn, and Dad brings yams.",
            "Gran brings a basket of peppers.", "Igwe stands up in his red cap and coat.",
            "He thanks farmers for a good harvest.", "“Thanks, farmers!” Igwe shouts.",
            "Then drums start, and we sing.", "A good harvest! Such thankful farmers!"]),
    ),
    game=game("L10", ["corn", "horn"], ["farmers", "harvest", "basket"], ["palace", "grateful", "crops"], "grimp"),
    qa=dict(
        moral="Say thank you to those who help.",
        literal=("Where did the farmers go?", "To the Igwe's palace in Onitsha.", [("palace", "obi eze")]),
        sequence=("What did the farmers bring?", "Yams, corn, cassava and peppers.", [("peppers", "ose")]),
        inference=("What did the Igwe mean by “our town eats because of you”?",
                   "All the food comes from the farmers' work; without them nobody would eat."),
        moral_q=("Who would you like to thank, and what would you say?", "A parent, teacher, farmer or friend; a real thank-you."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long ee, short i: feel, fill.",
        short="Feel has the long ee; fill has the short i. Make the long one longer.",
        teacher="Igbo i is close to English ee, so feel and fill, heel and hill sound alike. Smile wide and hold the "
                "ee; keep the i short and relaxed. The or of corn and horn is long too.",
        examples=[("feel", "fill"), ("seed", "sid"), ("horn", "hon")],
        pairs=[("feel", "fill"), ("heel", "hill")],
        let_go=["or said without the r", "ee a little short in a fast sentence"],
        watch=["ee and i said the same", "or said as short o"],
    ),
    cards=dict(
        INT=(["Igwe", "palace", "farmers", "yams", "thank", "town"],
             ["The farmers went to the palace.", "They brought yams and corn.", "The Igwe said thank you."],
             ["Mind map: write harvest in the middle.", "Join farmers, Igwe, yams and thank you to it.",
              "Now write four sentences that link them."]),
        ADV=(["thanked", "thanking", "bigger", "biggest", "always", "upon"],
             ["The Igwe thanked the farmers.", "This is the biggest yam of all.", "We always say thank you."],
             ["Once upon a time an Igwe thanked his farmers.", "Each year the harvest was bigger.",
              "The farmers were always proud, and the town was always thanking them.",
              "Clap the long words: far-mers, than-king, ha-rvest; then lead the group talk."]),
    ),
)

LESSONS["L11"] = dict(
    theme=("Dancing for the Harvest", "Ịgba Egwu Owuwe Ihe Ubi"),
    story=dict(title="The Harvest Dance", ask="how are the dancers moving?", last="ground", pages=[
        ("On the last night of the festival, the young dancers of the village practised their harvest dance.",
         "Young dancers in a line with raffia skirts.", "dancers", [("dance", "egwu")]),
        ("They stamped, spun and clapped, and the drummers played faster and faster.",
         "Drummers play while dancers spin.", "drummers", [("drummers", "ndị na-akụ ịgba")]),
        ("Amaka danced so well that her feet seemed not to touch the ground.",
         "Amaka leaps high in the dance.", "ground", [("feet", "ụkwụ")]),
    ]),
    p3_words=["s|t|a|m|p", "c|l|a|p", "s|p|i|n", "k|i|ck"], b1_tricky=["I", "he", "she", "we", "me"],
    arm_tap=["s|p|i|n", "k|i|ck", "c|l|a|p"],
    chain=["j|u|g", "m|u|g", "m|u|d", "m|a|d", "m|a|p", "t|a|p"],
    p4_words=["s|i|ng|er|s", "l|ou|d|er", "g|r|ou|n|d", "j|oi|n|s"], b2_tricky=["the", "do", "are", "we"],
    p4_dictation=["louder", "ground", "joins"],
    p4_sentences=["We stamp our feet on hard ground.", "Singers sing louder and louder."],
    p4_a1="Hide the sound buttons and read the sentences with the group; let each child fix their own slips.",
    adv_question="Answer: what made the dance faster and faster?",
    books=dict(
        B1=dict(title="Stamp and Clap", warmup=["stamp", "clap", "spin", "kick"], pages=[
            "Drums! Tum, tum, tum!", "Kids stand up.", "Stamp, stamp! Clap, clap!", "I spin. Obi spins.",
            "Kick, kick! Hop, hop!", "Gran claps for me.", "Dad and Mum spin and spin.", "Stop! Flop on soft grass!"]),
        B2=dict(title="We Do Not Stop!", warmup=["singers", "louder", "ground", "joins"], pages=[
            "Drums start, and children step out.", "We stamp our feet on hard ground.",
            "Ngozi spins with a long green sash.", "Chidi jumps and claps.", "Singers sing louder and louder.",
            "Ngozi and Chidi twist and spin.", "Gran joins in and grins.", "Hot, hot, hot, but we do not stop!"]),
    ),
    game=game("L11", ["stamp", "kick"], ["louder", "ground", "joins"], ["dancer", "rhythm", "practise"], "drimp"),
    qa=dict(
        moral="Practice makes us shine.",
        literal=("When did the dancers practise?", "On the last night of the festival.", [("dance", "egwu")]),
        sequence=("What did the drummers do as the dancers moved?", "They played faster and faster."),
        inference=("Why did Amaka dance so well?", "She practised hard and loved the music."),
        moral_q=("What do you practise so you can do it well?", "Reading, dancing, football, singing, writing."),
    ),
    alert=dict(
        focus=["CLUSTER"], pair_focus="CLUSTER",
        screen="Glue s, t: stamp, not sitamp.",
        short="Glue the first sounds of stamp, spin and clap together; end blends too: stamp ends mp.",
        teacher="In the mystery-box dictation listen for vowels slipped into clusters at the start (sitamp, sipin) and "
                "for the last sound of an end blend dropped (stam for stamp). Say the cluster slowly, then fast.",
        examples=[("stamp", "sitamp"), ("spin", "sipin"), ("drum", "durum")],
        pairs=[("stamp", "sitamp"), ("drum", "durum")],
        let_go=["r said a little rolled", "a short a said the Igbo way"],
        watch=["a vowel slipped into st, sp or dr", "the p of stamp dropped"],
    ),
    cards=dict(
        INT=(["here", "there", "they", "little", "what", "which"],
             ["Here they come!", "What a little dancer!", "Which drum is there?"],
             ["Here come the dancers, and there are the drums.", "What a little girl Amaka is!",
              "They say she is the best. Which dance will she do?"]),
        ADV=(["ear", "hear", "dear", "air", "chair", "where"],
             ["I can hear the drums from my chair.", "Dear Gran, the dance was great.", "The air was full of music."],
             ["Dear Gran, I wish you could hear the drums.", "The air was full of music, and I left my chair to dance.",
              "Amaka danced so well that everyone cheered.",
              "Take your own book home and read it to your mother or father."]),
    ),
)

LESSONS["L12"] = dict(
    theme=("Harvest Show and Share Day", "Ụbọchị Mmechi nke Owuwe Ihe Ubi"),
    story=dict(title="Harvest Show and Share Day", ask="what is each child sharing?", last="learned", pages=[
        ("The families came to the club, and the children showed what they had learned this season.",
         "Families sit on mats and benches at the club.", "mats", [("families", "ezinaụlọ")]),
        ("Obi read about digging yams. Ngozi and Amaka danced the harvest dance. Chidi played the drum.",
         "Children perform while families watch.", "perform", [("drum", "ịgba")]),
        ("Then each family read a little book together with their child, and everyone was proud of what they had learned.",
         "A mother and child read a little book together.", "learned", [("together", "ọnụ")]),
    ]),
    p3_words=["c|or|n", "g|oa|t", "r|ai|n", "s|ee|d"], b1_tricky=["I", "me", "we", "the"],
    arm_tap=["c|or|n", "s|ee|d", "g|oa|t"],
    chain=["b|oa|t", "c|oa|t", "c|oa|s|t", "t|oa|s|t", "r|oa|s|t"],
    p4_words=["h|ar|v|e|s|t", "m|or|n|i|ng", "f|ar|m|er|s", "ch|ee|r"], b2_tricky=["the", "was", "all", "of"],
    p4_dictation=["harvest", "morning", "cheer"],
    p4_sentences=["We sing a harvest song.", "It was such a fun harvest morning!"],
    p4_a1="Let each child read one page of the little book to the group, with no buttons, as practice for the families.",
    adv_question="Show a family how to pause, prompt and praise with a young reader.",
    books=dict(
        B1=dict(title="I Can Drum!", warmup=["corn", "goat", "rain", "seed"], pages=[
            "Gran and Dad sit on mats.", "I stand up.", "I can tap a drum. Tum, tum!", "I can hop and spin.",
            "I can spell “corn” and “seed”.", "I can sort corn and nuts.", "Gran and Dad clap for me.",
            "I feel glad. We did it!"]),
        B2=dict(title="Our Harvest Morning", warmup=["harvest", "morning", "farmers", "cheer"], pages=[
            "It is harvest morning at the club.", "Mums and dads sit on mats.", "We sing a harvest song.",
            "Obi tells of yams and corn.", "Amaka and Ngozi act as farmers.", "Chidi lifts up a pot of corn.",
            "Then mums and dads clap and cheer.", "It was such a fun harvest morning!"]),
    ),
    game=game("L12", ["corn", "goat"], ["harvest", "morning", "cheer"], ["season", "proud", "share"], "sheap"),
    qa=dict(
        moral="Learning grows like a harvest.",
        literal=("What did Chidi play?", "The drum.", [("drum", "ịgba")]),
        sequence=("What did each family do at the end?", "They read a little book together with their child.",
                  [("together", "ọnụ")]),
        inference=("Why did the club ask families to read with their child?",
                   "So families see how to help at home and keep reading together."),
        moral_q=("What is one thing you learned this season that you are proud of?",
                 "A new sound, a book read alone, helping a buddy, a song."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="End clean: corn, not corni.",
        short="Show day: every word ends cleanly on its last sound, even in front of the families.",
        teacher="Reading to families makes children rush, and the old habit of adding a vowel comes back: corn becomes "
                "corni, goat becomes goati. Before they read, remind them quietly: stop on the last sound.",
        examples=[("corn", "corni"), ("goat", "goati"), ("drum", "drumu")],
        pairs=[("corn", "corni"), ("goat", "goati")],
        let_go=["r not sounded in corn", "a slow, careful pace"],
        watch=["a vowel added after the last sound", "the end of a word swallowed in a rush"],
    ),
    cards=dict(
        INT=(["harvest", "festival", "drums", "yams", "dance", "share"],
             ["We read about the harvest and the festival.", "The drums called us to dance.",
              "We share what we learned."],
             ["This season we read about drums, yams and dancing.", "We met the Igwe and the farmers.",
              "Today I read my best page to my family."]),
        ADV=(["pause", "prompt", "praise", "family", "reader", "together"],
             ["Pause: give the reader time.", "Prompt: say the first sound.", "Praise: tell the reader what went well."],
             ["Today we show our families how to help a young reader.", "First we pause and wait.",
              "Then we prompt with the first sound, and at the end we praise.",
              "Show one family this way of reading together."]),
    ),
)
