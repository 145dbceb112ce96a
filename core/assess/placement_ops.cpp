// The placement check's operations in the core's table ("assess.<name>"): content, marks and
// counts, keys, and the run's state machine.
#include "api/registry.hpp"
#include "assess/content.hpp"
#include "assess/machine.hpp"
#include "assess/marks.hpp"

namespace vrd::assess {
namespace {
using api::Args;

// Accepts only null or an object, so callers can pass null to mean the built-in content set and
// anything else is reported as a wrong "content" argument.
const Json& contentArg(const Args& a, size_t i) {
  const Json& c = a.at(i);
  if (!c.is_null() && !c.is_object()) a.wrong("content", "null (the built-in set) or a content object");
  return c;
}
// contentAt names the position of the optional content argument; the default SIZE_MAX means the
// operation takes no content argument at all.
const Json& formArg(const Args& a, size_t i, size_t contentAt = SIZE_MAX) {
  const Json& f = a.at(i);
  // Without a content position, formOf is given null in place of content. With one, the content is
  // checked by contentArg before the form is resolved against it.
  const Json* form = formOf(contentAt == SIZE_MAX ? Json(nullptr) : contentArg(a, contentAt), f);
  if (!form) a.wrong("form", "a form record or a form id of the content (\"FORM_A\", \"FORM_B\")");
  return *form;
}
// Only the five subtask names that isSubtask accepts get through.
std::string subtaskArg(const Args& a, size_t i) {
  std::string s = a.str(i, "subtask");
  if (!isSubtask(s)) a.wrong("subtask", "PARAGRAPH, STORY, REAL_WORD, NONWORD or LETTER");
  return s;
}
// The range starts at -1 so that -1 can stand for "none". For example, activeQuestions passes -1
// when the bracket is missing, and markItem rejects it afterwards.
long long boundedIndex(const Args& a, size_t i, const char* name) {
  long long v = a.integer(i, name);
  if (v < -1 || v > 100000) a.wrong(name, "a whole number from -1 to 100000");
  return v;
}
// Returns the line as a {start, end} pair of whole numbers, read from an object argument.
std::pair<long long, long long> lineArg(const Args& a, size_t i) {
  const Json& l = a.obj(i, "line");
  auto s = l.find("start"), e = l.find("end");
  if (s == l.end() || e == l.end() || !s->is_number_integer() || !e->is_number_integer())
    a.wrong("line", "{ start, end } whole numbers");
  long long st = s->get<long long>(), en = e->get<long long>();
  // Four limits apply: start must be at least 0, end must not be before start, the span must be at
  // most 10000, and end must be at most 100000. {start: 5, end: 5} passes, but {start: 0, end:
  // 10001} fails the span limit.
  if (st < 0 || en < st || en - st > 10000 || en > 100000) a.wrong("line", "a range within 0..100000");
  return {st, en};
}
// A missing argument is read as an empty array instead of being reported as wrong.
const Json& arrOrEmpty(const Args& a, size_t i, const char* name) {
  // The empty array is static, so the returned reference stays valid after this call returns.
  static const Json empty = Json::array();
  return a.missing(i) ? empty : a.arr(i, name);
}

// In each registration, the two numbers match the fewest and the most arguments listed in the
// signature text; here the operation takes no arguments.
VRD_OP("assess.content", 0, 0, "()", [](const Args&) -> Json { return builtinContent(); });
VRD_OP("assess.checkContent", 0, 1, "(content = null)",
       [](const Args& a) -> Json { return checkContent(contentArg(a, 0)); });
VRD_OP("assess.itemsOf", 2, 3, "(form, subtask, content = null)",
       [](const Args& a) -> Json { return itemsOf(formArg(a, 0, 2), subtaskArg(a, 1)); });
VRD_OP("assess.linesOf", 2, 3, "(form, subtask, content = null)",
       [](const Args& a) -> Json { return linesOf(formArg(a, 0, 2), subtaskArg(a, 1)); });
// The index goes through boundedIndex first, so its upper limit is checked, and then a second
// check drops the -1 that boundedIndex allows.
VRD_OP("assess.markItem", 5, 5, "(marks, subtask, index, token, action)", [](const Args& a) -> Json {
  long long i = boundedIndex(a, 2, "index");
  if (i < 0) a.wrong("index", "a whole number from 0");
  // unwrap is applied wherever the called function returns a Result rather than plain Json.
  return api::unwrap(markItem(a.arr(0, "marks"), subtaskArg(a, 1), i, a.str(3, "token"), a.obj(4, "action")));
});
VRD_OP("assess.skipLine", 4, 4, "(marks, subtask, tokens, line)", [](const Args& a) -> Json {
  auto [s, e] = lineArg(a, 3);
  return skipLine(a.arr(0, "marks"), subtaskArg(a, 1), a.arr(2, "tokens"), s, e);
});
VRD_OP("assess.unskipLine", 2, 2, "(marks, line)", [](const Args& a) -> Json {
  auto [s, e] = lineArg(a, 1);
  return unskipLine(a.arr(0, "marks"), s, e);
});
VRD_OP("assess.isLineSkipped", 2, 2, "(marks, line)", [](const Args& a) -> Json {
  auto [s, e] = lineArg(a, 1);
  return isLineSkipped(a.arr(0, "marks"), s, e);
});
VRD_OP("assess.countMarks", 2, 2, "(marks, attempted)", [](const Args& a) -> Json {
  long long n = a.integer(1, "attempted");
  if (n < 0 || n > 100000) a.wrong("attempted", "a whole number from 0 to 100000");
  return countMarks(a.arr(0, "marks"), n);
});
// The content argument sits at position 2, after form and subtasks, so formArg is told to look
// there.
VRD_OP("assess.totalTagCounts", 2, 3, "(form, subtasks, content = null)",
       [](const Args& a) -> Json { return totalTagCounts(formArg(a, 0, 2), a.obj(1, "subtasks")); });
VRD_OP("assess.earlyStopRange", 2, 3, "(form, subtask, content = null)",
       [](const Args& a) -> Json { return earlyStopRange(formArg(a, 0, 2), subtaskArg(a, 1)); });
// Marks take position 2 here, which pushes the optional content argument to position 3.
VRD_OP("assess.earlyStopTriggered", 3, 4, "(form, subtask, marks, content = null)", [](const Args& a) -> Json {
  return earlyStopTriggered(formArg(a, 0, 3), subtaskArg(a, 1), a.arr(2, "marks"));
});
VRD_OP("assess.storyScore", 3, 3, "(marks, bracket, elapsed)", [](const Args& a) -> Json {
  return api::unwrap(storyScore(a.arr(0, "marks"), boundedIndex(a, 1, "bracket"), a.any(2, "elapsed")));
});
VRD_OP("assess.cwpm", 3, 3, "(words, errors, seconds)", [](const Args& a) -> Json {
  return api::unwrap(cwpm(a.any(0, "words"), a.any(1, "errors"), a.any(2, "seconds")));
});
VRD_OP("assess.comprehensionScore", 1, 1, "(responses)",
       [](const Args& a) -> Json { return comprehensionScore(a.arr(0, "responses")); });
VRD_OP("assess.dominantLanguage", 1, 1, "(responses)",
       [](const Args& a) -> Json { return dominantLanguage(a.arr(0, "responses")); });
// A missing bracket becomes -1 instead of being reported as wrong.
VRD_OP("assess.activeQuestions", 2, 3, "(form, bracket, content = null)", [](const Args& a) -> Json {
  return activeQuestions(formArg(a, 0, 2), a.missing(1) ? -1 : boundedIndex(a, 1, "bracket"));
});
VRD_OP("assess.gridKey", 1, 1, "({ mode, key, current, count, timer })",
       [](const Args& a) -> Json { return gridKey(a.obj(0, "input")); });
// When the mode argument is absent, it defaults to "TAP_CYCLE", which matches the signature text.
VRD_OP("assess.markActions", 2, 3, "(outcome, mark, mode = \"TAP_CYCLE\")", [](const Args& a) -> Json {
  return markActions(a.str(0, "outcome"), a.at(1), a.str(2, "mode", "TAP_CYCLE"));
});
VRD_OP("assess.itemView", 1, 1, "(mark)", [](const Args& a) -> Json { return itemView(a.at(0)); });

// The run.
VRD_OP("assess.newMachineState", 2, 2, "(form_id, at)",
       [](const Args& a) -> Json { return newMachineState(a.str(0, "form_id"), a.str(1, "at")); });
VRD_OP("assess.newAssessment", 1, 1,
       "({ assessment_id, cohort, student_id, device_id, teacher, form_id, class_session_id, now, today })",
       [](const Args& a) -> Json { return api::unwrap(newAssessment(a.obj(0, "opts"))); });
// Here content comes first and is required in position, though it may still be null for the
// built-in set.
VRD_OP("assess.applyEvent", 3, 3, "(content, state, event)", [](const Args& a) -> Json {
  return applyEvent(contentArg(a, 0), a.obj(1, "state"), a.obj(2, "event"));
});
// State and event are taken with at rather than obj, so values that are not objects still reach
// eventProblem for it to judge.
VRD_OP("assess.eventProblem", 3, 3, "(content, state, event)", [](const Args& a) -> Json {
  auto p = eventProblem(contentArg(a, 0), a.at(1), a.at(2));
  // An empty result becomes JSON null, which means the event raised no problem; otherwise the
  // problem itself is returned.
  return p ? Json(*p) : Json(nullptr);
});
// The context object is read with optObj, unlike the record and state, which must be objects.
VRD_OP("assess.syncRecord", 5, 5, "(record, state, content, { student, previous, config }, now)",
       [](const Args& a) -> Json {
         return syncRecord(a.obj(0, "record"), a.obj(1, "state"), contentArg(a, 2), a.optObj(3, "context"),
                           a.str(4, "now"));
       });
VRD_OP("assess.abandonAssessment", 2, 2, "(record, now)",
       [](const Args& a) -> Json { return abandonAssessment(a.obj(0, "record"), a.str(1, "now")); });
// With no assessments given, the search runs over an empty array.
VRD_OP("assess.resumableRun", 2, 2, "(assessments, student_id)",
       [](const Args& a) -> Json { return resumableRun(arrOrEmpty(a, 0, "assessments"), a.str(1, "student_id")); });
// reason is the one optional argument, so three or four arguments are accepted.
VRD_OP("assess.changeForm", 3, 4, "(record, form_id, proposed_form, reason)", [](const Args& a) -> Json {
  return api::unwrap(changeForm(a.obj(0, "record"), a.str(1, "form_id"), a.at(2), a.at(3)));
});
VRD_OP("assess.chooseForm", 2, 2, "(student_last_form, device_last_form)",
       [](const Args& a) -> Json { return chooseForm(a.at(0), a.at(1)); });
VRD_OP("assess.formProposal", 3, 3, "(form, name, student_last_form)", [](const Args& a) -> Json {
  return formProposal(a.str(0, "form"), a.str(1, "name"), a.at(2));
});
// taken and at are read as strings; the content may be null, as in the other run operations.
VRD_OP("assess.overrideRoute", 4, 4, "(content, state, taken, at)", [](const Args& a) -> Json {
  return api::unwrap(overrideRoute(contentArg(a, 0), a.obj(1, "state"), a.str(2, "taken"), a.str(3, "at")));
});
VRD_OP("assess.routeChoices", 1, 1, "(state)", [](const Args& a) -> Json { return routeChoices(a.obj(0, "state")); });
VRD_OP("assess.cardLine", 2, 2, "(form_id, state)",
       [](const Args& a) -> Json { return cardLine(a.str(0, "form_id"), a.str(1, "state")); });
VRD_OP("assess.stopBanner", 2, 2, "(content, state)",
       [](const Args& a) -> Json { return stopBanner(contentArg(a, 0), a.obj(1, "state")); });
VRD_OP("assess.runView", 2, 2, "(content, state)",
       [](const Args& a) -> Json { return runView(contentArg(a, 0), a.obj(1, "state")); });

}  // namespace
}  // namespace vrd::assess
