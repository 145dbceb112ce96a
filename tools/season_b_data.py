"""Season B · River & Rain: twelve authored lessons (original, needs review)."""

GAME_AL = {  # made-up words per lesson (from the course's alien-word lists), foundation tiers
    "L01": (["tas", "ast"], ["goam", "raib"]), "L02": (["nas", "sint"], ["feep", "nort"]),
    "L03": (["seck", "kep"], ["zong", "wib"]), "L04": (["mep", "hend"], ["vem", "boov"]),
    "L05": (["gep", "rup"], ["chib", "mox"]), "L06": (["bef", "lom"], ["shog", "thip"]),
    "L07": (["bim", "leck"], ["quob", "fout"]), "L08": (["mib", "taf"], ["barp", "nerp"]),
    "L09": (["jait", "boan"], ["shoin", "charb"]), "L10": (["neeb", "forp"], ["queep", "sharn"]),
    "L11": (["jom", "teep"], ["shink", "choob"]), "L12": (["goaf", "reeb"], ["woish", "zarp"]),
}


def game(code, b1_real, b2_real, ia_real, ia_fake):
    f1, f2 = GAME_AL[code]
    return {"tiers": {"B1": b1_real + f1, "B2": b2_real + f2, "INT_ADV": ia_real + [ia_fake]},
            "alien": f1 + f2 + [ia_fake]}


LESSONS = {}

LESSONS["L01"] = dict(
    theme=("First Drops of Rain", "Mmiri Ozuzo Mbụ"),
    story=dict(title="First Drops of Rain", ask="what is falling from the sky?", last="dance", pages=[
        ("For many weeks the sun was hot and the ground in Umuahia was dry and hard.",
         "A dry yard with cracked red earth under a hot sun.", "dry", [("sun", "anwụ")]),
        ("Then Ada felt a cold drop on her nose. Tat! Another drop fell on the tin roof.",
         "Ada looks up as a raindrop lands on her nose.", "drop", [("roof", "elu ụlọ")]),
        ("“Rain!” shouted Ada and Obi, and the whole family came out to dance.",
         "The family dances in the first light rain.", "dance", [("rain", "mmiri ozuzo")]),
    ]),
    p3_words=["s|a|t", "a|t", "t|a|t"], arm_tap=["s|a|t", "a|t", "a|s"],
    chain=["a|t", "s|a|t", "t|a|t", "t|a|s", "a|s"],
    p4_words=["r|ai|n", "d|r|i|p", "c|oa|t", "J|i|m"], p4_dictation=["rain", "coat", "goat"],
    p4_sentences=["Drip, drip! It is rain.", "A big goat ran in."],
    p4_a1="Read the new sounds ai, j and oa with the group, then the two sentences about the rain.",
    adv_question="Answer: how did the family know the rain had come?",
    books=dict(
        B1=dict(title="Tat, Tat, Tat!", warmup=["s", "a", "t", "sat", "at"], pages=[
            "Tat, tat, tat!", "Ada sat.", "Tat, tat, tat!", "Obi sat.", "Ada sat. Obi sat.",
            "Tat, tat! Ugo sat.", "Ada sat as Ugo sat.", "Tat, tat, tat!"]),
        B2=dict(title="Rain, Rain!", warmup=["rain", "coat", "goat", "Jim"], pages=[
            "Drip, drip! It is rain.", "Ada got a coat.", "Obi got his red coat.", "Rain on a tin hut.",
            "Drip, drip, drip!", "A big goat ran in.", "Jim and Ada ran in.", "Rain, rain! Drip, drip!"]),
    ),
    game=game("L01", ["sat", "at"], ["rain", "coat", "goat"], ["drop", "storm", "cloud"], "spoad"),
    qa=dict(
        moral="Rain is a gift for all.",
        literal=("What fell on Ada's nose?", "A cold drop of rain.", [("rain", "mmiri ozuzo")]),
        sequence=("What did the family do when the rain came?", "They came out and danced in the rain."),
        inference=("Why was everyone so happy to see the rain?",
                   "The ground was dry and hard; the farms and people need water."),
        moral_q=("What good things does the rain bring to your home?",
                 "Water to drink and wash, crops grow, it cools the hot days."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="Stop at the last sound: sat, not satu.",
        short="Stop at the last sound: sat ends on t, with no vowel after it.",
        teacher="Igbo words end in a vowel, so children often add one after a last consonant: sat becomes satu, "
                "at becomes atu. Model a crisp stop on t with your hand closing, and praise every clean stop.",
        examples=[("sat", "satu"), ("at", "atu"), ("tat", "tatu")],
        pairs=[("sat", "satu"), ("at", "atu")],
        let_go=["a short a said the Igbo way", "a soft, unaspirated t"],
        watch=["a vowel added after the last sound", "s said as a z"],
    ),
    cards=dict(
        INT=(["stop", "step", "spot", "spin", "stem", "spill"],
             ["The rain made a spot on the step.", "Stop and look at the sky.", "A drop fell on the stem."],
             ["Ada stood on the step.", "She saw a spot of rain, then two, then ten.", "“Stop and look!” she said."]),
        ADV=(["drizzle", "thunder", "puddle", "cloud", "season", "predict"],
             ["I predict that the rain will fall tonight.", "The clouds were dark and low.",
              "We asked a question: why does rain fall?"],
             ["For many weeks the ground was dry and hard.", "Then grey clouds came over the hills of Umuahia.",
              "Ada felt the first cold drop and ran to tell her family.",
              "Before you read on, predict: what will the family do?"]),
    ),
)

LESSONS["L02"] = dict(
    theme=("Tip-Tap on the Tin Roof", "Mkpọtụ Mmiri n’Elu Ụlọ"),
    story=dict(title="Tip-Tap on the Tin Roof", ask="what sound does the rain make on the roof?", last="asleep", pages=[
        ("At night the rain came back. Tip, tap, tip, tap, it sang on the tin roof.",
         "A house with a shiny tin roof at night, rain falling.", "roof", [("night", "abalị")]),
        ("Ngozi could not sleep at first. She lay still and counted the taps.",
         "Ngozi lies awake in bed, listening.", "bed", [("sleep", "ụra")]),
        ("The soft song of the rain grew slow, and soon Ngozi was fast asleep.",
         "Ngozi sleeps with a small smile.", "sleep", [("song", "abụ")]),
    ]),
    p3_words=["t|i|p", "t|a|p", "p|i|n", "n|a|p"], arm_tap=["t|i|p", "t|a|p", "s|i|p"],
    chain=["s|i|t", "s|i|p", "t|i|p", "t|a|p", "n|a|p", "n|a|p|s"],
    p4_words=["s|t|or|m", "p|ee|p", "t|ie", "b|e|d"], p4_dictation=["storm", "peep", "tie"],
    p4_sentences=["Tip, tap, tip! It is a storm.", "Ngozi sees a sad dog."],
    p4_a1="Read the new sounds ie, ee and or with the group, then the two storm sentences.",
    adv_question="Answer: why could Ngozi not sleep at first?",
    books=dict(
        B1=dict(title="Tip, Tap", warmup=["tip", "tap", "pin", "nap"], pages=[
            "Tip, tap, tip, tap.", "Ada sat in.", "Tip, tap, tip!", "Obi sat in.", "A tin pan. Tip, tap!",
            "Ugo sits. Ugo naps.", "Tip, tap! Ada taps a tin.", "Tip, tap, tip, tap!"]),
        B2=dict(title="A Storm at Night", warmup=["storm", "peep", "tie", "feet"], pages=[
            "Tip, tap! Rain hits a tin top.", "Ngozi is in bed.", "Tip, tap, tip! It is a storm.",
            "Ngozi gets up and peeps.", "Rain hits corn and reeds.", "Ngozi sees a sad dog.",
            "Dad lets a sad dog in. It lies on a mat.", "Tip, tap! Sleep, Ngozi!"]),
    ),
    game=game("L02", ["tip", "tap", "pin"], ["storm", "feet", "tie"], ["night", "sleep", "roof"], "bloof"),
    qa=dict(
        moral="Rest well when the rain sings.",
        literal=("What did the rain sing on?", "The tin roof.", [("roof", "elu ụlọ")]),
        sequence=("What did Ngozi do before she fell asleep?", "She lay still and counted the taps of the rain.",
                  [("sleep", "ụra")]),
        inference=("Why do you think the soft rain helped Ngozi sleep?",
                   "The sound was gentle and the same again and again, like a song."),
        moral_q=("What helps you rest at night?", "A quiet song, a story, a calm sound, family near."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="Lips shut on p: tip, not tipu.",
        short="Close the lips on the last p of tip and tap, and add nothing.",
        teacher="The bouncy sounds p and t at the end of a word tempt children to add a vowel: tip becomes tipu, "
                "nap becomes napu. Show the lips closing and staying shut. Praise a clean stop, not a loud one.",
        examples=[("tip", "tipu"), ("nap", "napu"), ("pin", "pini")],
        pairs=[("tip", "tipu"), ("nap", "napu")],
        let_go=["i said a little long", "n said with the Igbo nasal ring"],
        watch=["a vowel added after p or t", "p said as b"],
    ),
    cards=dict(
        INT=(["trip", "trap", "grin", "grass", "brick", "bring"],
             ["The rain fell on the grass.", "Bring the mat in from the rain.", "Ngozi had a big grin."],
             ["Tip, tap went the rain on the roof.", "Ngozi lay in bed and gave a big grin.",
              "The rain was a song for her."]),
        ADV=(["roof", "night", "house", "blanket", "Ngozi", "Umuahia"],
             ["Ngozi lives in a house in Umuahia.", "The rain fell on the roof at night.",
              "Her blanket was soft and warm."],
             ["At night the rain came back to the town.", "It tapped on every roof and every window.",
              "Ngozi pulled her blanket up and listened.",
              "Circle every noun in black: the names of people, places and things."]),
    ),
)

LESSONS["L03"] = dict(
    theme=("Fetching Water at the Stream", "Ịkụ Mmiri n’Iyi"),
    story=dict(title="Water from the Stream", ask="what are the children carrying?", last="home", pages=[
        ("Early in the morning Amaka and Emeka walked to the stream with their pots.",
         "Two children walk on a path with clay pots.", "path", [("stream", "iyi")]),
        ("The water was cool and clear. Amaka filled her pot, and Emeka filled his small bucket.",
         "The children fill pots at a clear stream.", "fill", [("water", "mmiri")]),
        ("They walked back slowly, careful not to spill a drop, all the way home.",
         "The children carry pots on their heads towards a house.", "home", [("home", "ụlọ")]),
    ]),
    p3_words=["p|e|n", "n|e|t", "s|t|e|p", "p|i|ck"], arm_tap=["n|e|t", "p|e|ck", "s|t|e|p"],
    chain=["p|e|n", "t|e|n", "t|e|n|t", "t|e|s|t", "n|e|s|t", "n|e|t"],
    p4_words=["j|u|g", "w|e|t", "s|i|ng", "b|u|zz"], p4_dictation=["went", "long", "buzz"],
    p4_sentences=["Amaka has a big jug.", "Bees buzz. Amaka sings a song."],
    p4_a1="Read the new sounds z, w and ng with the group, then the two sentences about the walk.",
    adv_question="Answer: why did the children walk back slowly?",
    books=dict(
        B1=dict(title="Pick a Pan", warmup=["pen", "net", "step", "pick"], pages=[
            "Ada picks a tin can.", "Obi picks a pan.", "Ugo picks a net.", "Step, step, step.",
            "A cat naps in a sack.", "Tip it in, Ada!", "Ten tin cans.", "Ada, Obi, Ugo! Step, step!"]),
        B2=dict(title="Up a Long Hill", warmup=["jug", "went", "long", "sing"], pages=[
            "Amaka and Emeka went up a long hill.", "Amaka has a big jug.", "Emeka has a red pot.",
            "Wet rocks. Step, step!", "Amaka dips a jug in.", "Emeka fills a pot.",
            "Bees buzz. Amaka sings a song.", "Up a long hill, wet and glad!"]),
    ),
    game=game("L03", ["pen", "net"], ["jug", "sing", "went"], ["stream", "water", "bucket"], "sprum"),
    qa=dict(
        moral="Work together, carry more.",
        literal=("Where did Amaka and Emeka go?", "To the stream.", [("stream", "iyi")]),
        sequence=("What did they do after they filled the pots?", "They walked home slowly so they did not spill."),
        inference=("Why did they go early in the morning?", "It is cool early; the water is needed for the day."),
        moral_q=("How do you help your family with water at home?", "Carry water, fill the drum, do not waste it."),
    ),
    alert=dict(
        focus=["CLUSTER"], pair_focus="CLUSTER",
        screen="Glue s and t: step, not sitep.",
        short="Glue the first two sounds of step together, with no vowel between s and t.",
        teacher="Igbo syllables do not start with two consonants, so children slip a vowel in: step becomes sitep, "
                "spin becomes sipin. Say the s long, slide straight into t, and show two fingers pressed together.",
        examples=[("step", "sitep"), ("spin", "sipin"), ("spent", "sipent")],
        pairs=[("step", "sitep"), ("spin", "sipin")],
        let_go=["e said a little open", "k said softly"],
        watch=["a vowel slipped between s and t", "the last t dropped in step"],
    ),
    cards=dict(
        INT=(["lake", "wave", "game", "time", "side", "wide"],
             ["The stream is wide at this side.", "It is time to fill the pots.", "Emeka came with a bucket."],
             ["Amaka and Emeka came to the stream at sunrise.", "The water made a little wave by the side.",
              "“Come, it is time to go home,” said Amaka."]),
        ADV=(["they", "she", "he", "it", "bucket", "stream"],
             ["Did they fill the pots?", "She carried the big pot!", "He walked slowly."],
             ["Amaka and Emeka went to the stream.", "She filled her pot, and he filled his bucket.",
              "Was it heavy? Yes! It was very heavy.",
              "Find each pronoun and say who it stands for."]),
    ),
)

LESSONS["L04"] = dict(
    alert_side="B2",
    theme=("Paper Boats in the Puddles", "Ụgbọ Mmiri Akwụkwọ"),
    story=dict(title="Paper Boats in the Puddles", ask="what did Chidi make?", last="sister", pages=[
        ("After the rain, big puddles lay all over the yard like little lakes.",
         "A yard full of shining puddles after rain.", "yard", [("rain", "mmiri ozuzo")]),
        ("Chidi folded an old page into a paper boat and set it on the water.",
         "Chidi folds a sheet of paper into a boat.", "boat", [("boat", "ụgbọ mmiri")]),
        ("The wind pushed it from puddle to puddle. “It is crossing the big ocean!” laughed his sister.",
         "The paper boat floats across a puddle.", "ocean", [("wind", "ifufe")]),
    ]),
    p3_words=["h|a|n|d", "d|r|i|p", "m|i|s|t", "r|e|d"], arm_tap=["r|e|d", "h|a|n|d", "d|a|d"],
    chain=["h|a|t", "m|a|t", "m|a|d", "d|a|d", "d|i|d", "h|i|d"],
    p4_words=["l|oo|k", "b|oo|k", "p|oo|l", "z|oo|m"], p4_dictation=["look", "pool", "van"],
    p4_sentences=["Look! Rain in a big pool.", "Chidi sets it in a pool."],
    p4_a1="Read the new sounds v and the two oo sounds with the group (look, pool), then the sentences.",
    adv_question="Answer: what moved the boat across the puddles?",
    books=dict(
        B1=dict(title="Ada and Dad", warmup=["hand", "drip", "red", "pad"], pages=[
            "Drip, drip, drip.", "Ada and Dad sit at a desk.", "Dad has a red pad.", "Snip, snip! Dad snips it.",
            "Ada pats it and pats it.", "It sits in a dip.", "Tip it in! It is damp.", "Ada and Dad and a red pad!"]),
        B2=dict(title="Chidi's Boat", warmup=["look", "book", "pool", "zoom"], pages=[
            "Look! Rain in a big pool.", "Chidi has a book.", "Chidi cuts it and bends it.", "It is a boat!",
            "Chidi sets it in a pool.", "Look! It floats.", "Zoom, zoom, good boat!", "Chidi and his boat. Good job!"]),
    ),
    game=game("L04", ["red", "hand"], ["look", "pool", "van"], ["puddle", "paper", "float"], "plood"),
    qa=dict(
        moral="Play can make a big dream.",
        literal=("What did Chidi make?", "A paper boat.", [("boat", "ụgbọ mmiri")]),
        sequence=("What did the boat do after Chidi set it down?", "The wind pushed it from puddle to puddle."),
        inference=("Why did his sister say the boat was crossing the ocean?",
                   "She was playing and pretending; the puddles looked like seas to a small boat."),
        moral_q=("What can you make from things at home to play with?", "A ball of rags, a paper boat, a tin drum."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long oo is longer: pool, pull.",
        short="Hold the long oo of pool longer than the short oo of look.",
        teacher="Igbo has no difference of vowel length, so pool and pull, fool and full can sound the same. "
                "Stretch your arms wide for the long oo and keep them close for the short one. Hand, red and "
                "drip still end cleanly.",
        examples=[("pool", "pul"), ("look", "loook"), ("hand", "handi")],
        pairs=[("pool", "pull"), ("fool", "full")],
        let_go=["r said a little rolled", "d said softly at the end"],
        watch=["long and short oo said the same", "a vowel added after d"],
    ),
    cards=dict(
        INT=(["home", "stone", "hope", "tube", "cute", "these"],
             ["These boats float on the water.", "I hope the boat gets home.", "There is a stone in the puddle."],
             ["Here is a boat made of paper.", "They set it on the water by a stone.",
              "“Go, go!” they said. “I hope you get home!”"]),
        ADV=(["fold", "float", "push", "cross", "laugh", "sail"],
             ["Chidi folds the paper.", "The wind pushes the boat.", "His sister laughs and claps."],
             ["Before the rain stopped, Chidi planned a boat.", "He folded a page, then he pressed each side.",
              "The boat floated, and the other children were amazed.",
              "Plan my own story: who, where, what happens, how it ends."]),
    ),
)

LESSONS["L05"] = dict(
    theme=("The Fisherman's Canoe", "Ụgbọ Mmiri nke Onye Ọkụ Azụ"),
    story=dict(title="Papa Nnamdi's Canoe", ask="what does Papa Nnamdi use to catch fish?", last="river", pages=[
        ("Nnamdi's papa is a fisherman. Every day he paddles his canoe on the river.",
         "A man paddles a long wooden canoe on a brown river.", "canoe", [("river", "osimiri")]),
        ("He throws a wide net into the water and waits. Then he pulls, and pulls, and pulls.",
         "The fisherman pulls a net full of fish.", "net", [("net", "ụgbụ")]),
        ("One day Nnamdi went too. He helped to pull the net, and he thanked the river.",
         "Nnamdi and his papa smile in the canoe.", "river", [("helped", "nyere aka")]),
    ]),
    p3_words=["d|o|g", "s|u|n", "m|u|d", "t|u|g"], arm_tap=["d|o|g", "s|u|n", "c|u|p"],
    chain=["h|o|t", "h|u|t", "n|u|t", "n|o|t", "g|o|t", "p|o|t"],
    p4_words=["s|i|x", "b|o|x", "ch|o|p", "y|e|s"], p4_dictation=["six", "box", "rich"],
    p4_sentences=["Dad gets a big catch!", "Yum! Yum! Such a rich lunch!"],
    p4_a1="Read the new sounds y, x and ch with the group, then the two sentences from the canoe.",
    adv_question="Answer: how did Nnamdi help his papa?",
    books=dict(
        B1=dict(title="Tug, Tug!", warmup=["dog", "sun", "tug", "net"], pages=[
            "Dad got up. Sun, sun!", "Dad got his net.", "Ugo got on.", "Tug, tug, tug!", "Ugo got a cup.",
            "It is hot. Ugo sips.", "Tug, tug! It is a red sock!", "Dad and Ugo grin. Tug, tug, tug!"]),
        B2=dict(title="A Big Catch", warmup=["six", "box", "yes", "lunch"], pages=[
            "Nnamdi and Dad get in a long boat.", "Dad has a big net and a box.", "Nnamdi sits and waits.",
            "Tug! Yes! Dad gets a big catch!", "Nnamdi yells, “Yes, yes!”", "Nnamdi checks: six!",
            "Lunch! Mum cooks and Nnamdi helps.", "Yum! Yum! Such a rich lunch!"]),
    ),
    game=game("L05", ["dog", "sun"], ["six", "box", "chop"], ["canoe", "paddle", "fisherman"], "fash"),
    qa=dict(
        moral="Thank the river that feeds us.",
        literal=("What does Nnamdi's papa do every day?", "He fishes from his canoe.", [("fish", "azụ")]),
        sequence=("What happened after the papa threw the net?", "He waited, then pulled and pulled the net in."),
        inference=("Why did Nnamdi thank the river?", "The river gives his family fish and work; he is grateful."),
        moral_q=("Who brings food to your home, and how can you thank them?",
                 "Parents, farmers, fishermen; say thank you, help them."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="End on g: dog, not dogu.",
        short="Stop on the last g of dog and the last x of six, with nothing after.",
        teacher="Bouncy sounds at the end (g, x) pull an extra vowel: dog becomes dogu, six becomes sikisi. "
                "Say x as a quick k-s with no vowel in between and none after. Touch your throat for the g.",
        examples=[("dog", "dogu"), ("six", "sikisi"), ("sun", "sunu")],
        pairs=[("dog", "dogu"), ("pot", "potu")],
        let_go=["u said a little like o", "o said a little long"],
        watch=["a vowel added after g or x", "x split into two syllables"],
    ),
    cards=dict(
        INT=(["day", "play", "boy", "toy", "sea", "leaf"],
             ["The boy went out one day.", "A leaf fell on the sea.", "They play by the river."],
             ["One day a boy sat by the river.", "He saw a leaf float by like a toy canoe.",
              "“I will be a fisherman one day,” said the boy."]),
        ADV=(["wide", "heavy", "brown", "slippery", "patient", "wooden"],
             ["The wooden canoe was long.", "The wide net was heavy.", "A slippery fish jumped in the brown river."],
             ["Papa Nnamdi is a patient fisherman.", "His wooden canoe glides on the wide brown river.",
              "He pulls the heavy net because he wants a good catch.",
              "Make each sentence longer with an adjective."]),
    ),
)

LESSONS["L06"] = dict(
    theme=("Market Day by the River", "Ahịa n’Akụkụ Osimiri"),
    story=dict(title="Market Day by the River", ask="what can you buy at this market?", last="boat", pages=[
        ("On market day boats come down the river full of yams, fish, cloth and pots.",
         "Boats loaded with goods arrive at a river market.", "boats", [("market", "ahịa")]),
        ("Ifeoma helps her mother at the fish stall. She counts the coins carefully.",
         "Ifeoma counts coins beside baskets of fish.", "stall", [("mother", "nne")]),
        ("When the sun goes down, they pack everything and ride home on the boat.",
         "Mother and daughter sit in a boat at sunset.", "boat", [("sun", "anwụ")]),
    ]),
    p3_words=["b|e|ll", "f|i|g", "p|l|u|m", "b|a|g"], arm_tap=["b|a|g", "f|i|g", "b|e|ll"],
    chain=["b|e|d", "b|e|ll", "f|e|ll", "f|i|ll", "h|i|ll", "h|i|ll|s"],
    p4_words=["f|i|sh", "sh|o|p", "th|i|s", "c|l|o|th"], b2_tricky=["I", "the"], p4_dictation=["fish", "shop", "thin"],
    p4_sentences=["The boat is full. Bags and fish!", "This cloth is thick."],
    p4_a1="Read the new sounds sh and th with the group, the tricky words I and the, then the sentences.",
    adv_question="Answer: what did Ifeoma do at the stall?",
    books=dict(
        B1=dict(title="Bags, Bags, Bags!", warmup=["bag", "fig", "plum", "bell"], pages=[
            "Mum and Ada get on a bus.", "Bags, bags, bags!", "A man sells plums.", "A man sells figs and nuts.",
            "Mum gets ten eggs.", "Ada gets a bun.", "Bus! Run, Ada, run!", "Mum and Ada get on. Full bags!"]),
        B2=dict(title="Fish and Cloth", warmup=["fish", "shop", "this", "cloth"], pages=[
            "Ifeoma and Mum get on the boat.", "The boat is full. Bags and fish!", "Mum sells fish at the shop.",
            "I need this red cloth.", "This cloth is thick.", "Ifeoma gets shells in a dish.",
            "Then the sun sets on the bank.", "Fish, cloth, shells! Then back on the boat."]),
    ),
    game=game("L06", ["bag", "fig"], ["fish", "shop", "thin"], ["market", "coins", "stall"], "blim"),
    qa=dict(
        moral="Careful hands keep trust.",
        literal=("Where did Ifeoma help her mother?", "At the fish stall.", [("mother", "nne")]),
        sequence=("What did they do when the sun went down?", "They packed up and rode home on the boat."),
        inference=("Why did Ifeoma count the coins carefully?",
                   "So no money is lost and the buyers get the right change."),
        moral_q=("How can you be careful and honest when you help at home or at the market?",
                 "Count well, give the right change, tell the truth."),
    ),
    alert=dict(
        focus=["CLUSTER"], pair_focus="CLUSTER",
        screen="Glue the sounds: plum, not pulum.",
        short="Glue p and l together in plum, and f and l in flat, with no vowel between them.",
        teacher="The new sounds l, f and b make many two-consonant starts: plum, flat, flip, blot. Children often put "
                "a vowel in between (pulum, falat). Hold the first sound, slide into l, and show two fingers sliding "
                "together.",
        examples=[("plum", "pulum"), ("flat", "falat"), ("flip", "filip")],
        pairs=[("plum", "pulum"), ("flat", "falat")],
        let_go=["l said a little dark", "f said softly"],
        watch=["a vowel slipped into pl or fl", "f said as p"],
    ),
    cards=dict(
        INT=(["pond", "sand", "hand", "nest", "clap", "cloth"],
             ["Ifeoma held the cloth in her hand.", "The boat sat on the sand.", "We clap for the best fish."],
             ["The market is by the sand at the river.", "Ifeoma sells fish and cloth with her mother.",
              "At the end of the day they clap and go home."]),
        ADV=(["pause", "prompt", "praise", "stall", "coins", "carefully"],
             ["Pause and let your buddy try the word.", "Prompt: look at the first sound.",
              "Praise: you read that word carefully!"],
             ["Ifeoma counts the coins at the stall.", "Her buddy reads the price list, and stops at a long word.",
              "Ifeoma pauses, gives a small prompt, then says “Well done!”",
              "Practise pause, prompt, praise with your buddy."]),
    ),
)

LESSONS["L07"] = dict(
    alert_side="B2",
    theme=("The Storm and the Thunder", "Ifufe na Égbè Eluigwe"),
    story=dict(title="The Night of the Big Storm", ask="how do the children feel in the storm?", last="morning", pages=[
        ("The wind began to howl and the trees bent low. Crack! Thunder shook the house.",
         "Trees bend in a strong wind under dark clouds.", "wind", [("wind", "ifufe")]),
        ("Kelechi and Amaka hid under a blanket. Mama lit a lamp and sat with them.",
         "Two children under a blanket with their mother and a lamp.", "lamp", [("lamp", "oriọna")]),
        ("She told them a story until the storm grew quiet, and they slept till morning.",
         "The children sleep peacefully as the storm ends.", "morning", [("morning", "ụtụtụ")]),
    ]),
    p3_words=["c|l|a|p", "c|r|a|ck", "b|e|d", "h|u|g"], b1_tricky=["I", "the", "he", "she", "me", "we", "be"],
    arm_tap=["c|l|a|p", "b|e|d", "h|u|g"],
    chain=["c|a|p", "c|l|a|p", "f|l|a|p", "f|l|i|p", "s|l|i|p", "s|l|i|p|s"],
    p4_words=["l|ou|d", "qu|i|ck", "oi|l", "c|l|ou|d"], b2_tricky=["he", "she", "me", "we", "be"],
    p4_dictation=["loud", "quick", "oil"],
    p4_sentences=["Then a loud sound: boom!", "We sit on the mat with Mum."],
    p4_a1="Read the new sounds qu, ou and oi with the group, the tricky words he, she, me, we, be, then the sentences.",
    adv_question="Answer: what did Mama do to help the children feel safe?",
    books=dict(
        B1=dict(title="Crack! Crack!", warmup=["clap", "crack", "bed", "hug"], pages=[
            "Crack! Crack! Clap!", "Kelechi hid in bed.", "He got a big rug.", "Amaka got up. She had a lamp.",
            "Mum sat on the bed.", "Crack! Kelechi and Amaka hug Mum.", "Mum held me.", "We sat and sat. The end."]),
        B2=dict(title="Boom!", warmup=["loud", "cloud", "quick", "oil"], pages=[
            "Big black clouds.", "Then a loud sound: boom!", "Chinedu runs in quick.",
            "He shouts, “Mum, it is a storm!”", "Mum gets the oil lamp.", "We sit on the mat with Mum.",
            "Boom! It is loud, but we sit still.", "Soon the storm ends. Out we run!"]),
    ),
    game=game("L07", ["clap", "hug"], ["loud", "quick", "oil"], ["thunder", "lightning", "howl"], "thrump"),
    qa=dict(
        moral="Stay close when you are afraid.",
        literal=("What did Mama light?", "A lamp.", [("lamp", "oriọna")]),
        sequence=("What did Mama do after she lit the lamp?", "She sat with the children and told them a story."),
        inference=("Why did the story help the children?", "It took their minds off the thunder; they felt safe with Mama."),
        moral_q=("What can you do when a friend or sister is afraid?", "Stay with them, hold their hand, talk softly."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="Stop on the d: loud, not loudu.",
        short="Loud and cloud end on d: stop there, add nothing.",
        teacher="The new vowel ou is a long glide; after it children often add a vowel to the last d: loudu, cloudi. "
                "Glide the ou, then close on d. In the tricky words he, she and me, the e says its name.",
        examples=[("loud", "loudu"), ("cloud", "cloudi"), ("crack", "kiraki")],
        pairs=[("loud", "loudu"), ("crack", "kiraki")],
        let_go=["ou said a little short", "qu said as kw with soft lips"],
        watch=["a vowel after the last d or k", "oi said as o"],
    ),
    cards=dict(
        INT=(["night", "light", "bright", "now", "cow", "slow"],
             ["The light went out at night.", "The cow ran slow in the storm.", "Where is the bright lamp now?"],
             ["The storm came down in the night.", "What was that bright light in the sky?",
              "“Now we wait,” said Mama, “the storm will go slow.”"]),
        ADV=(["loudly", "quickly", "softly", "slowly", "bravely", "quietly"],
             ["The thunder boomed loudly.", "Mama spoke softly.", "The children slept quietly."],
             ["The wind howled loudly over the house.", "Kelechi and Amaka hid quickly under a blanket.",
              "Mama sat down slowly and told a story softly.", "Underline each -ly word in orange."]),
    ),
)

LESSONS["L08"] = dict(
    alert_side="B2",
    theme=("Crossing the Log Bridge", "Ịgafe Akwa Osisi"),
    story=dict(title="The Log Bridge", ask="how will the children cross the stream?", last="together", pages=[
        ("The stream was full after the rains. The only way across was a long, round log.",
         "A fallen log lies across a fast stream.", "log", [("stream", "iyi")]),
        ("Ngozi was afraid. Her knees shook. “Look at me, not at the water,” said Emeka.",
         "Emeka holds out his hand to Ngozi on the log.", "water", [("afraid", "ụjọ")]),
        ("Step by step she crossed. On the other side they cheered together.",
         "The two children cheer on the far bank.", "together", [("together", "ọnụ")]),
    ]),
    p3_words=["p|o|n|d", "l|o|g", "s|t|e|p", "r|o|ck"], b1_tricky=["I", "the", "he", "she", "we"],
    arm_tap=["l|o|g", "p|o|n|d", "r|o|ck"],
    chain=["b|u|g", "b|u|n", "r|u|n", "r|u|b", "r|i|b", "f|i|b"],
    p4_words=["d|ar|k", "r|i|v|er", "ch|ee|r", "c|ue"], b2_tricky=["was", "to", "do", "are", "all"],
    p4_dictation=["dark", "river", "cue"],
    p4_sentences=["The river is deep and dark.", "Step, step, step. Ngozi is across!"],
    p4_a1="Read the new sounds ue, er and ar with the group, the tricky words was, to, do, are, all, then the sentences.",
    adv_question="Answer: how did Emeka help Ngozi across?",
    books=dict(
        B1=dict(title="The Log", warmup=["log", "pond", "step", "rock"], pages=[
            "Obi and Ada stop at a pond.", "A big log is on the pond.", "Obi steps on the log.",
            "He is not glad. The log rocks!", "Ada steps on it. She is calm.", "She held his hand.",
            "Step, step, step. We did it!", "Obi and Ada hug and grin."]),
        B2=dict(title="Across the River", warmup=["dark", "river", "cheer", "her"], pages=[
            "Emeka and Ngozi are at the river.", "The river is deep and dark.", "A long plank is the path.",
            "Ngozi was stiff.", "Emeka held her hand.", "“Look at me!” Emeka yells.", "Step, step, step. Ngozi is across!",
            "Emeka and Ngozi cheer: “We did it!”"]),
    ),
    game=game("L08", ["log", "pond"], ["dark", "river", "cheer"], ["bridge", "balance", "brave"], "brudge"),
    qa=dict(
        moral="A kind hand makes us brave.",
        literal=("What was the only way across the stream?", "A long, round log.", [("stream", "iyi")]),
        sequence=("What did Emeka tell Ngozi to do?", "Look at him, not at the water."),
        inference=("Why did Emeka say “look at me, not at the water”?",
                   "Looking down at the fast water makes you more afraid and can make you fall."),
        moral_q=("When has someone helped you to be brave?", "Stories of a parent, friend or teacher who helped."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long ar, short a: cart, cat.",
        short="Make the long ar of cart and dark longer than the short a of cat.",
        teacher="The new sound ar is long and open; many children say it as the short a, so dark sounds like dak and "
                "cart like cat. Open the mouth wide and hold ar. For made-up words, blend every sound: never guess a "
                "real word.",
        examples=[("dark", "dak"), ("cart", "cat"), ("river", "rivaa")],
        pairs=[("cart", "cat"), ("bark", "back")],
        let_go=["er said with a light Igbo e", "r not sounded after ar"],
        watch=["ar said as short a", "a made-up word guessed as a real one"],
    ),
    cards=dict(
        INT=(["bird", "turn", "new", "draw", "haul", "walk"],
             ["A bird sat on the log.", "It was their turn to walk across.", "Draw the new bridge."],
             ["The log was new over the stream.", "A bird sat on it and sang.",
              "“It is our turn,” said Emeka, and they began to walk."]),
        ADV=(["and", "but", "so", "because", "then", "or"],
             ["Ngozi was afraid, but she crossed.", "The stream was full, so they used the log.",
              "She looked at Emeka because the water was fast."],
             ["The stream was full and fast.", "Ngozi wanted to cross, but her knees shook.",
              "Emeka held out his hand, so she stepped on the log.",
              "Circle each joining word in purple, then plan my own book #2."]),
    ),
)

LESSONS["L09"] = dict(
    theme=("Fish Pepper Soup for Grandma", "Ofe Ose Azụ maka Nne Ochie"),
    story=dict(title="Soup for Grandma", ask="who is the soup for?", last="smiled", pages=[
        ("Grandma was sick with a cold, so the family made her a hot fish pepper soup.",
         "A family cooks soup in a big pot in a kitchen.", "pot", [("soup", "ofe"), ("grandma", "nne ochie")]),
        ("Chidi washed the pot, Ngozi chopped the leaves, and Mama added pepper and fish.",
         "Children help their mother chop and stir.", "stir", [("pepper", "ose")]),
        ("They carried the bowl to Grandma's room. She tasted it, and she smiled.",
         "Grandma in bed smiles at the bowl of soup.", "smiled", [("bowl", "efere")]),
    ]),
    p3_words=["r|ai|n", "j|u|g", "c|oa|t", "p|ai|l"], b1_tricky=["I", "the", "he", "she"],
    arm_tap=["r|ai|n", "j|u|g", "g|oa|t"],
    chain=["r|ai|n", "p|ai|n", "p|ai|d", "p|ai|l", "t|ai|l", "t|ai|l|s"],
    p4_words=["p|e|pp|er", "f|i|sh", "h|er|b|s", "b|r|i|ng"], b2_tricky=["of", "was", "to", "the"],
    p4_dictation=["pepper", "herbs", "bring"],
    p4_sentences=["Mum cuts the fish and adds pepper.", "Chidi chops a bunch of herbs."],
    p4_a1="Review the tricky word of with the group, then read the sentences smoothly, like talking.",
    adv_question="Answer: what did each person do to make the soup?",
    books=dict(
        B1=dict(title="A Pot for Gran", warmup=["rain", "jug", "road", "pail"], pages=[
            "Gran is ill in bed.", "Ada gets a big pot.", "Obi gets a jug and a pail.", "The rain is on the road.",
            "Ada and Obi jog on the road.", "Mum lets it get hot.", "Ada and Obi sit at Gran's bed.",
            "Gran sips. Gran is glad!"]),
        B2=dict(title="Fish and Pepper", warmup=["pepper", "fish", "herbs", "bring"], pages=[
            "Gran is sick in bed, and she is sad.", "Chidi and Ngozi wish to help.", "Dad gets a big fish at the river.",
            "Mum cuts the fish and adds pepper.", "Chidi chops a bunch of herbs.", "The pot of fish and pepper boils.",
            "Ngozi brings the hot pot to Gran.", "Gran sips it. “It is the best!”"]),
    ),
    game=game("L09", ["rain", "jug"], ["pepper", "herbs", "fish"], ["grandma", "spicy", "bowl"], "spoop"),
    qa=dict(
        moral="Care shows in what we do.",
        literal=("Why did the family make soup?", "Grandma was sick with a cold.", [("soup", "ofe")]),
        sequence=("What did Ngozi do to help?", "She chopped the leaves.", [("pepper", "ose")]),
        inference=("Why did Grandma smile?", "The soup was good and she felt loved by her family."),
        moral_q=("What can you do for someone in your family who is sick?", "Bring water or food, sit with them, be quiet."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long ai, short a: rain, ran.",
        short="Rain has the long ai; ran has the short a. Make the long one longer.",
        teacher="The new sounds ai and oa are long; children often say them short, so rain becomes ran and coat "
                "becomes cot. Slide the ai from a to ee and let the oa glide. The word still ends cleanly on its last "
                "sound.",
        examples=[("rain", "ran"), ("coat", "cot"), ("pail", "pal")],
        pairs=[("rain", "ran"), ("coat", "cot")],
        let_go=["oa said as a pure long o", "j said a little soft"],
        watch=["ai said as short a", "oa said as short o"],
    ),
    cards=dict(
        INT=(["pepper", "spicy", "tiny", "baby", "sky", "hungry"],
             ["The pepper soup was spicy.", "A tiny baby slept by Grandma.", "The sky was grey and rainy."],
             ["Grandma was sick, and the sky was rainy.", "The family made a spicy pepper soup.",
              "Even the tiny baby was happy when Grandma smiled."]),
        ADV=(["city", "giant", "phone", "spice", "gentle", "pharmacy"],
             ["Uncle rang on the phone from the city.", "Mama added a gentle spice.",
              "Papa went to the pharmacy for medicine."],
             ["Grandma had a bad cold, so Uncle rang from the city.", "Papa went to the pharmacy.",
              "The children made a giant pot of soup, once the rain stopped.",
              "Close the book and sum up the story in 90 seconds."]),
    ),
)

LESSONS["L10"] = dict(
    theme=("Planting in the Rainy Season", "Ọrụ Ugbo n’Udu Mmiri"),
    story=dict(title="Seeds in the Wet Soil", ask="what is the family planting?", last="grow", pages=[
        ("When the rains come, the soil is soft. It is time to plant on the farm.",
         "A family walks to a green farm with hoes.", "farm", [("farm", "ugbo")]),
        ("Papa makes the mounds, and Chinedu drops three corn seeds in each hole.",
         "Chinedu drops seeds into a hole in a mound.", "hole", [("corn", "ọka")]),
        ("Every day the rain waters the seeds, and Chinedu waits and watches them grow.",
         "Small green shoots come up in neat rows.", "grow", [("seeds", "mkpụrụ")]),
    ]),
    p3_words=["s|ee|d", "c|or|n", "f|ee|t", "f|or|k"], b1_tricky=["I", "we", "the", "he"],
    arm_tap=["s|ee|d", "c|or|n", "f|or|k"],
    chain=["s|ee|d", "f|ee|d", "f|ee|t", "m|ee|t", "m|ee|t|s"],
    p4_words=["f|ar|m", "s|oi|l", "s|ee|d|s", "m|o|n|th"], b2_tricky=["the", "to", "of", "be"],
    p4_dictation=["farm", "soil", "green"],
    p4_sentences=["Chinedu drops in corn seeds.", "Corn needs lots of rain."],
    p4_a1="Review pairs of sounds (ee, ea; or, ar) with the group, then ask two find-it questions about the sentences.",
    adv_question="Answer: why is the rainy season the time to plant?",
    books=dict(
        B1=dict(title="Corn Seeds", warmup=["seed", "corn", "feet", "fork"], pages=[
            "Rain, rain on a hill.", "Dad and I dig.", "I drop corn seeds in.", "Dad has a fork.", "We need rain.",
            "Corn seeds get big.", "Green corn is up!", "Dad and I feel glad."]),
        B2=dict(title="On the Farm", warmup=["farm", "soil", "seeds", "green"], pages=[
            "Rain is back. Soft, wet soil!", "Dad and Chinedu run up a hill.", "Dad digs a long ditch.",
            "Chinedu drops in corn seeds.", "Chinedu pats it flat.", "Mum plants yam.",
            "Corn needs lots of rain.", "In a month, it will be green and big."]),
    ),
    game=game("L10", ["seed", "corn"], ["farm", "soil", "month"], ["plant", "mound", "harvest"], "mloont"),
    qa=dict(
        moral="Small seeds need time to grow.",
        literal=("How many seeds did Chinedu drop in each hole?", "Three corn seeds.", [("corn", "ọka")]),
        sequence=("What happened after the seeds were planted?", "The rain watered them every day and they grew."),
        inference=("Why did Chinedu have to wait?", "Seeds take many days to come up; you cannot hurry them."),
        moral_q=("What are you learning that takes time, like a seed?", "Reading, a sport, a song; keep practising."),
    ),
    alert=dict(
        focus=["VOWEL_LENGTH"], pair_focus="VOWEL_LENGTH",
        screen="Long ee, short i: feet, fit.",
        short="Feet has the long ee; fit has the short i. Make the long one longer.",
        teacher="Igbo i is close to English ee, so children say fit and feet alike. Smile wide and hold ee; keep i "
                "short and relaxed. The or of corn and fork is long too.",
        examples=[("feet", "fit"), ("seed", "sid"), ("corn", "con")],
        pairs=[("feet", "fit"), ("seed", "sit")],
        let_go=["or said without the r", "ee said a little short in a fast sentence"],
        watch=["ee and i said the same", "or said as short o"],
    ),
    cards=dict(
        INT=(["farm", "seed", "rain", "mound", "grow", "hoe"],
             ["We make mounds on the farm.", "The rain helps the seeds grow.", "Papa carries a hoe."],
             ["Mind map: write farm in the middle.", "Join rain, seed, mound and grow to it.",
              "Now write three sentences that link them."]),
        ADV=(["planted", "planting", "taller", "tallest", "watered", "watering"],
             ["Chinedu planted the seeds.", "The rain is watering the farm.", "This corn is the tallest of all."],
             ["Last week Chinedu planted corn with Papa.", "Now the rain is watering the seeds every day.",
              "Soon the corn will be taller than Chinedu.", "Clap the long words: un-der-stand, har-vest-ing."]),
    ),
)

LESSONS["L11"] = dict(
    theme=("The Rainbow After the Rain", "Egwurugwu Mgbe Mmiri Gasịrị"),
    story=dict(title="The Rainbow", ask="what colours can you see in the sky?", last="gift", pages=[
        ("The rain stopped, and the sun came out from behind the clouds.",
         "Sun breaks through grey clouds over a village.", "clouds", [("sun", "anwụ")]),
        ("Amaka looked up and shouted, “Come and see!” A rainbow stretched from hill to hill.",
         "A bright rainbow over green hills.", "hill", [("rainbow", "egwurugwu")]),
        ("Everyone came out to look. “After every storm,” said Papa, “there is a gift.”",
         "The family stands together, pointing at the rainbow.", "gift", [("storm", "oké ifufe")]),
    ]),
    p3_words=["r|ai|n", "g|r|ee|n", "p|i|n|k", "h|i|ll"], b1_tricky=["I", "the", "he", "she", "we"],
    arm_tap=["p|i|n|k", "h|i|ll", "r|ai|n"],
    chain=["r|a|m", "r|a|n", "r|ai|n", "r|ai|d", "r|oa|d"],
    p4_words=["c|l|ou|d|s", "r|i|bb|o|n", "b|r|o|th|er", "d|i|mm|er"], b2_tricky=["the", "of", "to", "she"],
    p4_dictation=["clouds", "ribbon", "shouts"],
    p4_sentences=["A long arc of red and green.", "Chidi and Amaka stand still."],
    p4_a1="Hide the sound buttons and read the sentences with the group; let each child fix their own slips.",
    adv_question="Answer: what did Papa mean by “there is a gift”?",
    books=dict(
        B1=dict(title="Red, Pink, Green", warmup=["rain", "green", "pink", "hill"], pages=[
            "The rain stops.", "The sun is back.", "Emeka sees red, pink and green.", "He gets Ngozi.",
            "She sees it and grins.", "Red, pink, green! It is big.", "It fits on the hills.",
            "We sit on a rock and see it."]),
        B2=dict(title="A Ribbon in the Sky", warmup=["clouds", "ribbon", "brother", "dimmer"], pages=[
            "The rain stops. The sun is out.", "Amaka looks up at the clouds.", "A long arc of red and green.",
            "Amaka shouts to her brother.", "Chidi runs out to see it.", "It is a ribbon from hill to hill.",
            "Chidi and Amaka stand still.", "Then it gets dim and dimmer."]),
    ),
    game=game("L11", ["pink", "green"], ["clouds", "ribbon", "brother"], ["rainbow", "colour", "sunshine"], "glorp"),
    qa=dict(
        moral="After every storm, a gift.",
        literal=("What stretched from hill to hill?", "A rainbow.", [("rainbow", "egwurugwu")]),
        sequence=("What did Amaka do when she saw it?", "She shouted for everyone to come and see."),
        inference=("Why do you think everyone came out to look?", "A rainbow is rare and beautiful; they wanted to share it."),
        moral_q=("What good thing came after a hard day for you?", "A hard time that ended well; a friend, a rest, a treat."),
    ),
    alert=dict(
        focus=["CLUSTER"], pair_focus="CLUSTER",
        screen="Glue g and r: green, not gireen.",
        short="Glue the first sounds of green, drip and frog together, with no vowel between.",
        teacher="In the mystery-box dictation, listen for vowels slipped into clusters: green becomes gireen, "
                "frog becomes forog. Say the cluster slowly, then fast, like one sound.",
        examples=[("green", "gireen"), ("drip", "dirip"), ("frog", "forog")],
        pairs=[("green", "gireen"), ("drip", "dirip")],
        let_go=["r said a little rolled", "ee said a little short"],
        watch=["a vowel slipped into gr, dr or fr", "the last k of pink dropped"],
    ),
    cards=dict(
        INT=(["you", "your", "come", "said", "there", "where"],
             ["Come and see the rainbow!", "Where is your brother?", "“There it is!” said Amaka."],
             ["“Come and see!” said Amaka.", "“Where?” asked her brother. “There, over the hill!”",
              "You and your family can see it too."]),
        ADV=(["air", "fair", "hair", "near", "hear", "share"],
             ["The air was fresh after the rain.", "Can you hear the birds near the hill?",
              "We share the rainbow with everyone."],
             ["After the storm the air was clean and fresh.", "Amaka could hear birds near the house.",
              "Every person in the village came out to share the rainbow.",
              "Take your own book home and read it to your mother or father."]),
    ),
)

LESSONS["L12"] = dict(
    theme=("River Show and Share Day", "Ụbọchị Mmechi nke Osimiri"),
    story=dict(title="River Show and Share Day", ask="what is each child showing?", last="proud", pages=[
        ("The families came to the club to see what the children had learned this season.",
         "Parents sit on benches in a bright classroom.", "season", [("families", "ezinaụlọ")]),
        ("Ngozi read about the first rain. Emeka showed his paper boat. Chidi and Amaka sang a river song.",
         "Children stand in front of the class, one holding a paper boat.", "song", [("song", "abụ")]),
        ("At the end every family clapped, and every child stood tall and proud.",
         "Families clap and children smile proudly.", "proud", [("proud", "nganga")]),
    ]),
    p3_words=["c|or|n", "b|oa|t", "r|ai|n", "f|ee|t"], b1_tricky=["I", "the", "me", "we"],
    arm_tap=["b|oa|t", "c|or|n", "f|ee|t"],
    chain=["f|or", "f|or|k", "c|or|k", "c|or|n", "t|or|n"],
    p4_words=["m|or|n|i|ng", "s|o|ng", "c|r|oa|k", "f|r|o|g"], b2_tricky=["the", "was", "of", "to"],
    p4_dictation=["morning", "croak", "lifts"],
    p4_sentences=["We sing a river song.", "It was a fun morning!"],
    p4_a1="Let each child read one page of the little book to the group, with no buttons, as practice for the families.",
    adv_question="Show a family how to pause, prompt and praise with a young reader.",
    books=dict(
        B1=dict(title="We Can!", warmup=["corn", "boat", "rain", "feet"], pages=[
            "Mum and Dad sit on mats.", "Ada stands up. Ada is glad.", "Ada can clap.", "Obi can tap a drum.",
            "Ugo can spell “rain”.", "Ngozi can sit still.", "Mum and Dad clap for us.", "We did it! The end."]),
        B2=dict(title="Our River Morning", warmup=["morning", "song", "croak", "frog"], pages=[
            "The club has a fun morning for mums and dads.", "We sing a river song.",
            "Ngozi tells of the rain and the storm.", "Emeka lifts up his red boat.", "Chidi and Amaka act as frogs.",
            "“Croak, croak!” The mums and dads clap.", "I sing to Gran.", "It was a fun morning!"]),
    ),
    game=game("L12", ["corn", "boat"], ["morning", "song", "frog"], ["season", "family", "proud"], "proat"),
    qa=dict(
        moral="Share what you learn.",
        literal=("Who came to the club on Show and Share Day?", "The families.", [("families", "ezinaụlọ")]),
        sequence=("What did Emeka show?", "His paper boat."),
        inference=("Why did every child stand tall and proud?",
                   "They had worked hard all season and their families saw what they can do."),
        moral_q=("What will you show your family from this season?", "A book, a song, a new word or sound they can read."),
    ),
    alert=dict(
        focus=["FINAL_CONSONANT"], pair_focus="FINAL_CONSONANT",
        screen="End clean: boat, not boati.",
        short="Show day: every word ends cleanly on its last sound, even when we read to the families.",
        teacher="When children read to their families they rush, and the old habit of adding a vowel comes back: "
                "boat becomes boati, corn becomes corni. Remind them quietly before they read: stop on the last "
                "sound.",
        examples=[("boat", "boati"), ("corn", "corni"), ("frog", "frogu")],
        pairs=[("boat", "boati"), ("corn", "corni")],
        let_go=["r not sounded in corn", "a slow, careful pace"],
        watch=["a vowel added after the last sound", "the end of a word swallowed in a rush"],
    ),
    cards=dict(
        INT=(["river", "rainbow", "storm", "canoe", "market", "seeds"],
             ["We read about the river and the rain.", "The storm came, then the rainbow.",
              "My best story was the canoe."],
             ["This season we read about the river and the rain.", "We met a fisherman, a storm and a rainbow.",
              "Today I read my best page to my family."]),
        ADV=(["pause", "prompt", "praise", "family", "reader", "proud"],
             ["Pause: give the reader time.", "Prompt: say the first sound.", "Praise: tell the reader what went well."],
             ["Today we show our families how to help a young reader.", "First we pause and wait.",
              "Then we prompt with the first sound, and at the end we praise.",
              "Show one family this way of reading together."]),
    ),
)
