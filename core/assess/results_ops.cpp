// Placement results, group changes, move-up advice, the session review and mastery in the core's
// table ("assess.<name>").
#include "api/registry.hpp"
#include "assess/content.hpp"
#include "assess/mastery.hpp"
#include "assess/placement.hpp"
#include "assess/review.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// Returns a static empty array by reference when the argument is absent, which lets optional lists
// such as machine_flags, decided, diagnostics and assessments be left out.
const Json& listArg(const Args& a, size_t i, const char* name) {
  static const Json empty = Json::array();
  return a.missing(i) ? empty : a.arr(i, name);
}
// When the rules are left out, scoringRules(null) supplies the built-in rules; otherwise the
// caller's object is used as given.
const Json& rulesArg(const Args& a, size_t i) {
  if (a.missing(i)) return scoringRules(Json(nullptr));
  return a.obj(i, "scoring_rules");
}
// A week outside -10000 to 10000 is reported through a.wrong, with the accepted range as the
// message.
long long weekArg(const Args& a, size_t i) {
  long long w = a.integer(i, "week");
  if (w < -10000 || w > 10000) a.wrong("week", "a whole number from -10000 to 10000");
  return w;
}

// The config is read with a.at, not a.obj; the tests pass nullptr for it.
VRD_OP("assess.placementResult", 1, 3, "(input, scoring_rules = built-in, config = null)",
       [](const Args& a) -> Json { return placementResult(a.obj(0, "input"), rulesArg(a, 1), a.at(2)); });
VRD_OP("assess.readerProfiles", 1, 3, "(input, scoring_rules = built-in, config = null)",
       [](const Args& a) -> Json { return readerProfiles(a.obj(0, "input"), rulesArg(a, 1), a.at(2)); });
VRD_OP("assess.flagsFromProfiles", 1, 2, "(profiles, machine_flags)",
       [](const Args& a) -> Json { return flagsFromProfiles(a.arr(0, "profiles"), listArg(a, 1, "machine_flags")); });
VRD_OP("assess.resultFlags", 1, 1, "(result)", [](const Args& a) -> Json { return resultFlags(a.at(0)); });
VRD_OP("assess.canMoveUp", 2, 2, "(band, input)",
       [](const Args& a) -> Json { return canMoveUp(a.str(0, "band"), a.obj(1, "input")); });
VRD_OP("assess.placementInput", 1, 1, "(record)", [](const Args& a) -> Json { return placementInput(a.obj(0, "record")); });
VRD_OP("assess.latestPlacements", 1, 1, "(assessments)",
       [](const Args& a) -> Json { return latestPlacements(a.arr(0, "assessments")); });
VRD_OP("assess.comparePlacements", 2, 2, "(a, b)",
       [](const Args& a) -> Json { return comparePlacements(a.obj(0, "a"), a.obj(1, "b")); });
VRD_OP("assess.parityCheck", 1, 1, "(assessments)",
       [](const Args& a) -> Json { return parityCheck(a.arr(0, "assessments")); });
// Both lists are required here, while moveUpStates lets its decided list be omitted.
VRD_OP("assess.promotionCandidates", 2, 2, "(students, assessments)", [](const Args& a) -> Json {
  return promotionCandidates(a.arr(0, "students"), a.arr(1, "assessments"));
});
VRD_OP("assess.moveUpStates", 2, 3, "(students, assessments, decided)", [](const Args& a) -> Json {
  return moveUpStates(a.arr(0, "students"), a.arr(1, "assessments"), listArg(a, 2, "decided"));
});
// overrideGroup returns a value or an error, as the tests' .value() and .error() show, and
// api::unwrap turns that into this op's result.
VRD_OP("assess.overrideGroup", 3, 3, "(record, band, reason)", [](const Args& a) -> Json {
  return api::unwrap(overrideGroup(a.obj(0, "record"), a.str(1, "band"), a.at(2)));
});
VRD_OP("assess.effectiveGroup", 1, 1, "(result)", [](const Args& a) -> Json { return effectiveGroup(a.at(0)); });
VRD_OP("assess.applyFirstPlacement", 4, 4, "(student, assessments, record, at)", [](const Args& a) -> Json {
  return applyFirstPlacement(a.obj(0, "student"), a.arr(1, "assessments"), a.obj(2, "record"), a.at(3));
});
VRD_OP("assess.applyResultGroup", 3, 3, "(student, record, at)", [](const Args& a) -> Json {
  return applyResultGroup(a.obj(0, "student"), a.obj(1, "record"), a.at(2));
});
VRD_OP("assess.moveUpAdvice", 2, 2, "(student, assessments)",
       [](const Args& a) -> Json { return moveUpAdvice(a.obj(0, "student"), a.arr(1, "assessments")); });
// The since argument goes through a.at; the tests pass a day string for it.
VRD_OP("assess.moveUpCheck", 3, 3, "(diagnostics, student_id, since)", [](const Args& a) -> Json {
  return moveUpCheck(listArg(a, 0, "diagnostics"), a.str(1, "student_id"), a.at(2));
});
VRD_OP("assess.sendToLead", 3, 3, "(student, advice, check)", [](const Args& a) -> Json {
  return api::unwrap(sendToLead(a.obj(0, "student"), a.obj(1, "advice"), a.at(2)));
});
// Both strings default to empty, and an empty layout sends UGO_A1 to MIXED_BC rather than UGO_A2.
VRD_OP("assess.nextGroup", 2, 2, "(group, layout)",
       [](const Args& a) -> Json { return nextGroup(a.str(0, "group", ""), a.str(1, "layout", "")); });
VRD_OP("assess.resultLabels", 0, 0, "()", [](const Args&) -> Json { return resultLabels(); });
VRD_OP("assess.adviceTexts", 2, 3, "(advice, check, assessments)", [](const Args& a) -> Json {
  return adviceTexts(a.obj(0, "advice"), a.at(1), listArg(a, 2, "assessments"));
});

// The session review.
VRD_OP("assess.latestDecisions", 1, 1, "(sessions)",
       [](const Args& a) -> Json { return latestDecisions(a.arr(0, "sessions")); });
// An omitted layout string is read as empty.
VRD_OP("assess.reviewRows", 4, 4, "(students, placements, sessions, layout)", [](const Args& a) -> Json {
  return reviewRows(a.arr(0, "students"), a.arr(1, "placements"), a.arr(2, "sessions"), a.str(3, "layout", ""));
});
// decide returns a value or an error such as NO_REASON or NO_TEAM, and api::unwrap turns that into
// the result.
VRD_OP("assess.decide", 1, 1, "({ student, row, decision, reason, now, layout, week, cohortStart })",
       [](const Args& a) -> Json { return api::unwrap(decide(a.obj(0, "input"))); });
VRD_OP("assess.decisionNotice", 2, 2, "(decision, student)",
       [](const Args& a) -> Json { return decisionNotice(a.obj(0, "decision"), a.obj(1, "student")); });
VRD_OP("assess.recordDecision", 2, 2, "(session, decision)",
       [](const Args& a) -> Json { return recordDecision(a.obj(0, "session"), a.obj(1, "decision")); });
// The week goes through weekArg, so its range is checked here as it is for reviewFocus and
// troubleSkills.
VRD_OP("assess.newRoteMemorizers", 3, 3, "(students, assessments, week)", [](const Args& a) -> Json {
  return newRoteMemorizers(a.arr(0, "students"), a.arr(1, "assessments"), weekArg(a, 2));
});
VRD_OP("assess.topTags", 1, 1, "(placements)", [](const Args& a) -> Json { return topTags(a.arr(0, "placements")); });
VRD_OP("assess.reviewFocus", 2, 2, "(sessions, week)",
       [](const Args& a) -> Json { return reviewFocus(a.arr(0, "sessions"), weekArg(a, 1)); });
VRD_OP("assess.sessionReview", 1, 1, "({ students, assessments, sessions, week, layout })",
       [](const Args& a) -> Json { return sessionReview(a.obj(0, "input")); });
// The focus and now arguments pass through a.at unchecked by type.
VRD_OP("assess.reviewSummary", 4, 4, "(session, review, focus, now)", [](const Args& a) -> Json {
  return reviewSummary(a.obj(0, "session"), a.obj(1, "review"), a.at(2), a.at(3));
});

// Mastery.
VRD_OP("assess.skillLabel", 1, 1, "(id)", [](const Args& a) -> Json { return skillLabel(a.str(0, "id")); });
// last_taught goes through a.at because it may be null, which the tests map to SAME_DAY_LEARN.
VRD_OP("assess.quizContext", 2, 2, "(last_taught, today)",
       [](const Args& a) -> Json { return quizContext(a.at(0), a.str(1, "today")); });
VRD_OP("assess.effectiveRating", 1, 1, "(attempt)",
       [](const Args& a) -> Json { return effectiveRating(a.obj(0, "attempt")); });
VRD_OP("assess.skillMastery", 1, 1, "(attempts)", [](const Args& a) -> Json { return skillMastery(a.arr(0, "attempts")); });
VRD_OP("assess.masteryWatchPuts", 1, 1, "({ cohort, students, attempts, week, now })",
       [](const Args& a) -> Json { return masteryWatchPuts(a.obj(0, "input")); });
VRD_OP("assess.masteryWatchFirst", 1, 1, "(students)",
       [](const Args& a) -> Json { return masteryWatchFirst(a.arr(0, "students")); });
VRD_OP("assess.troubleSkills", 2, 2, "(attempts, week)",
       [](const Args& a) -> Json { return troubleSkills(a.arr(0, "attempts"), weekArg(a, 1)); });
VRD_OP("assess.spacedSummary", 1, 1, "(attempts)",
       [](const Args& a) -> Json { return spacedSummary(a.arr(0, "attempts")); });

}  // namespace
}  // namespace vrd::assess
