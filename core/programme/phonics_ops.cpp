// The phonics course's operations in the core's table: sounds, word banks, decodability, units,
// quizzes, chains, lesson codes and Igbo letters.
#include <algorithm>

#include "api/registry.hpp"
#include "programme/cards.hpp"
#include "programme/decodable.hpp"
#include "programme/lexicon.hpp"
#include "programme/phonics_content.hpp"
#include "programme/sounds.hpp"
#include "programme/units.hpp"
#include "text/unicode.hpp"

namespace vrd::programme {
namespace {
using api::Args;
using api::unwrap;

// Ids, codes and texts that are not strings match nothing.
std::string textOf(const Args& a, size_t i) {
  // A non-string value, a number id for instance, becomes the empty string, so the lookups below
  // never see a wrong JSON type.
  const Json& v = a.at(i);
  return v.is_string() ? v.get<std::string>() : std::string();
}
// Texts to check or edit must be text; a wrong type is the caller's mistake.
std::string textArg(const Args& a, size_t i, const char* name) { return a.str(i, name); }

VRD_OP("programme.phonemeById", 1, 1, "(id)", [](const Args& a) -> Json {
  // A null pointer from the lookup becomes JSON null; otherwise the phoneme's stored record is
  // returned as it is.
  const Phoneme* p = phonemeById(textOf(a, 0));
  return p ? p->record : Json();
});
VRD_OP("programme.soundsThroughGroup", 1, 1, "(group)", [](const Args& a) -> Json {
  // The group must be a whole number. It is clamped to -1..8 before narrowing to int, so 12 reads
  // as 8, -5 as -1, and a huge value cannot overflow the cast.
  const long long g = a.integer(0, "group");
  return soundsThroughGroup(static_cast<int>(std::clamp(g, -1LL, 8LL)));
});
// The id is joined into the path unchanged, so an id "ai" gives "audio/phonemes/ai.opus".
VRD_OP("programme.phonemeAudioPath", 1, 1, "(id)",
       [](const Args& a) -> Json { return "audio/phonemes/" + a.str(0, "id") + ".opus"; });
VRD_OP("programme.shortPhonemeAudioPath", 1, 1, "(path)", [](const Args& a) -> Json {
  std::string path = a.str(0, "path");
  const std::string from = "audio/phonemes/";
  // Only the first occurrence of the prefix is rewritten, so "audio/phonemes/ai.opus" becomes
  // "audio/phonemes/short/ai.opus". A path without the prefix comes back as given.
  if (auto at = path.find(from); at != std::string::npos) path.replace(at, from.size(), "audio/phonemes/short/");
  return path;
});
VRD_OP("programme.phonicsPlanOf", 1, 1, "(cohort)", [](const Args& a) -> Json { return phonicsPlanOf(a.at(0)); });
// The team goes through textOf, so a team of the wrong type becomes empty text rather than raising
// an argument error. Cohort and week pass on as raw JSON for the helper to read.
VRD_OP("programme.teamPhonicsStatus", 3, 3, "(cohort, team, week)",
       [](const Args& a) -> Json { return teamPhonicsStatus(a.at(0), textOf(a, 1), a.at(2)); });
VRD_OP("programme.focusSounds", 1, 1, "(status)", [](const Args& a) -> Json { return focusSounds(a.at(0)); });
VRD_OP("programme.taughtSounds", 1, 1, "(status)", [](const Args& a) -> Json { return taughtSounds(a.at(0)); });

// ---- word banks

VRD_OP("programme.buildWordRecord", 2, 3, "(phonemes, word, spec = word)", [](const Args& a) -> Json {
  const Json& spec = a.at(2);
  // A spec may be absent (null) or text; any other type is reported through a.wrong before the
  // word record is built. A null spec reaches buildWordRecord as it is.
  if (!spec.is_null() && !spec.is_string()) a.wrong("spec", "a text of sound boxes");
  return buildWordRecord(a.at(0), a.str(1, "word"), spec);
});
VRD_OP("programme.decodableWords", 3, 3, "(words, known, focus)",
       [](const Args& a) -> Json { return decodableWords(a.at(0), a.at(1), a.at(2)); });
VRD_OP("programme.decodableWordsForStatus", 2, 2, "(bank, status)",
       [](const Args& a) -> Json { return decodableWordsForStatus(a.at(0), a.at(1)); });
// The bank argument goes through orBuiltin with the built-in layer 1 list as the alternative, and
// the text to find must be a string.
VRD_OP("programme.findWord", 2, 2, "(words, text)",
       [](const Args& a) -> Json { return findWord(orBuiltin(a.at(0), builtinLayer1()), a.str(1, "text")); });
VRD_OP("programme.parsePatternSpec", 1, 1, "(spec)",
       [](const Args& a) -> Json { return parsePatternSpec(a.str(0, "spec")); });
VRD_OP("programme.buildPatternWord", 1, 1, "(spec)",
       [](const Args& a) -> Json { return buildPatternWord(a.str(0, "spec")); });
VRD_OP("programme.trickyRuns", 1, 1, "(trickyWord)", [](const Args& a) -> Json { return trickyRuns(a.at(0)); });
VRD_OP("programme.contrastPacksFor", 3, 3, "(packs, tags, focusSounds)",
       [](const Args& a) -> Json { return contrastPacksFor(a.at(0), a.at(1), a.at(2)); });
VRD_OP("programme.phonicsCatalog", 0, 0, "()", [](const Args&) -> Json { return phonicsCatalog(); });
VRD_OP("programme.validatePhonicsContent", 0, 0, "()", [](const Args&) -> Json { return validatePhonicsContent(); });

// ---- decodability

VRD_OP("programme.checkDecodable", 2, 3, "(text, known, lexicon = null)",
       [](const Args& a) -> Json { return checkDecodable(textArg(a, 0, "text"), a.obj(1, "known"), a.at(2)); });
VRD_OP("programme.checkDecodableAt", 3, 4, "(text, band, lesson, lexicon = null)", [](const Args& a) -> Json {
  // The passage must be text, but band and lesson codes of the wrong type become empty text like
  // the other codes read through textOf. The optional lexicon is passed through untouched.
  return unwrap(checkDecodableAt(textArg(a, 0, "text"), textOf(a, 1), textOf(a, 2), a.at(3)));
});
VRD_OP("programme.decodabilityIssues", 2, 2, "(result, threshold)",
       [](const Args& a) -> Json { return unwrap(decodabilityIssues(a.obj(0, "result"), a.at(1))); });

// ---- units and quizzes

VRD_OP("programme.unitIndex", 1, 1, "(unit)", [](const Args& a) -> Json { return unitIndex(textOf(a, 0)); });
VRD_OP("programme.isUnit", 1, 1, "(code)", [](const Args& a) -> Json { return isUnit(textOf(a, 0)); });
VRD_OP("programme.isReviewUnit", 1, 1, "(unit)", [](const Args& a) -> Json { return isReviewUnit(textOf(a, 0)); });
// Config and week go through as raw JSON, and a non-text team becomes empty text.
VRD_OP("programme.unitForWeek", 3, 3, "(config, team, week)",
       [](const Args& a) -> Json { return unitForWeek(a.at(0), textOf(a, 1), a.at(2)); });
VRD_OP("programme.unitLessonFor", 4, 4, "(lessons, config, team, week)",
       [](const Args& a) -> Json { return unitLessonFor(a.at(0), a.at(1), textOf(a, 2), a.at(3)); });
VRD_OP("programme.unitSkills", 1, 2, "(lesson, bank = null)",
       [](const Args& a) -> Json { return unitSkills(a.at(0), a.at(1)); });
VRD_OP("programme.quizItemTexts", 1, 2, "(item, bank = null)",
       [](const Args& a) -> Json { return unwrap(quizItemTexts(a.obj(0, "item"), a.at(1))); });
VRD_OP("programme.pickQuiz", 1, 3, "(lesson, n = 5, seed = 0)", [](const Args& a) -> Json {
  // n defaults to 5 when absent. Values outside 0–1000 are reported through a.wrong, so pickQuiz
  // never receives a negative or very large count.
  const long long n = a.integer(1, "n", 5);
  if (n < 0 || n > 1000) a.wrong("n", "a whole number of items, 0–1000");
  // A missing seed is 0, the same default the signature lists. A seed that is present must be a
  // number.
  const double seed = a.missing(2) ? 0.0 : a.num(2, "seed");
  return pickQuiz(a.at(0), n, seed);
});

// ---- chains, alien words, labels

VRD_OP("programme.chainStep", 2, 2, "(words, index)",
       [](const Args& a) -> Json { return unwrap(chainStep(a.arr(0, "words"), a.integer(1, "index"))); });
VRD_OP("programme.chainWidthEm", 1, 1, "(frame)",
       [](const Args& a) -> Json { return chainWidthEm(a.obj(0, "frame")); });
// A plain word that the alien-word table holds keeps the table's segmentation.
VRD_OP("programme.alienWordBoxes", 1, 1, "(word)", [](const Args& a) -> Json {
  const std::string word = a.str(0, "word");
  // A word that already contains '|' carries its own box boundaries and skips the table lookup.
  if (word.find('|') == std::string::npos) {
    // The table is read as lesson → track → list of words. Any level of the wrong JSON type, and
    // any non-string entry, is skipped rather than failing the call.
    const Json& table = phonicsContent("alien");
    if (table.is_object())
      for (const auto& [lesson, tracks] : table.items())
        if (tracks.is_object())
          for (const auto& [track, list] : tracks.items())
            if (list.is_array())
              for (const Json& w : list) {
                if (!w.is_string()) continue;
                // Each table entry is split into the boxes displayBoxes makes and joined back into
                // plain letters for comparison.
                const std::vector<std::string> boxes = displayBoxes(w);
                std::string joined;
                for (const std::string& b : boxes) joined += b;
                // The first entry whose joined boxes equal the lower-cased word wins, so "SHIP"
                // can match a table entry spelling "ship" and keep that entry's segmentation. The
                // comparison lower-cases only the word, not the table entry.
                if (joined == text::toLower(word)) return displayWordOf(boxes);
              }
  }
  // Without a table match, or when the word already has '|', the word's own boxes are shown.
  return displayWordOf(displayBoxes(Json(word)));
});
VRD_OP("programme.soundLabelId", 1, 1, "(label)",
       [](const Args& a) -> Json { return soundLabelId(a.str(0, "label")); });
VRD_OP("programme.contrastTags", 0, 0, "()", [](const Args&) -> Json { return contrastTags(); });

// ---- display cells, bottle caps and trap cards

VRD_OP("programme.displayCells", 1, 1, "(word)", [](const Args& a) -> Json { return unwrap(displayCells(a.at(0))); });
VRD_OP("programme.bottleCaps", 1, 1, "(caps)", [](const Args& a) -> Json { return unwrap(bottleCaps(a.at(0))); });
VRD_OP("programme.trapCard", 2, 4, "(kind, id, library = null, packs = null)",
       [](const Args& a) -> Json { return unwrap(trapCard(a.str(0, "kind"), a.str(1, "id"), a.at(2), a.at(3))); });
VRD_OP("programme.trapCardState", 1, 1, "(card)",
       [](const Args& a) -> Json { return trapCardState(a.obj(0, "card")); });
VRD_OP("programme.trapCardAction", 3, 3, "(card, state, action)",
       [](const Args& a) -> Json { return trapCardAction(a.obj(0, "card"), a.at(1), a.at(2)); });
VRD_OP("programme.trapCardView", 2, 2, "(card, state)",
       [](const Args& a) -> Json { return trapCardView(a.obj(0, "card"), a.at(1)); });

// ---- lesson codes and Igbo letters

VRD_OP("programme.lessonCode", 3, 3, "(season, band, lesson)",
       [](const Args& a) -> Json { return unwrap(lessonCode(textOf(a, 0), textOf(a, 1), textOf(a, 2))); });
VRD_OP("programme.seasonLessonCode", 2, 2, "(season, lesson)",
       [](const Args& a) -> Json { return unwrap(seasonLessonCode(textOf(a, 0), textOf(a, 1))); });
VRD_OP("programme.parseLessonCode", 1, 1, "(text)",
       [](const Args& a) -> Json { return parseLessonCode(textOf(a, 0)); });
VRD_OP("programme.insertIgboLetter", 4, 4, "(value, selectionStart, selectionEnd, letter)", [](const Args& a) -> Json {
  // A field without a selection reports null: that counts as the end, like any position out of range.
  auto position = [&](size_t i) { return a.at(i).is_number() ? a.at(i).get<double>() : -1.0; };
  return unwrap(insertIgboLetter(a.str(0, "value"), position(1), position(2), a.str(3, "letter")));
});
VRD_OP("programme.hasIgboDots", 1, 1, "(text)", [](const Args& a) -> Json { return hasIgboDots(textOf(a, 0)); });

}  // namespace
}  // namespace vrd::programme
