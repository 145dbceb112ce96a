// Season lessons in the core's table: the lesson checks, the library of written seasons and its
// week lookups, lesson sets and red alerts.
#include "api/registry.hpp"
#include "programme/seasons.hpp"

namespace vrd::programme {
namespace {
using api::Args;
using api::unwrap;

std::string textOf(const Args& a, size_t i) {
  const Json& v = a.at(i);
  return v.is_string() ? v.get<std::string>() : std::string();
}

// Every lookup answers from the shipped library; a library that cannot start fails the call with its reason.
const SeasonLibrary& library() {
  const Result<SeasonLibrary>& lib = shippedSeasonLibrary();
  if (!lib.ok()) api::fail(lib.error().code, lib.error().message);
  return lib.value();
}

// Each registration gives the op name, the least and the most number of arguments, a signature
// string, and the handler that turns the arguments into a JSON answer.
VRD_OP("programme.validateSeasonLesson", 1, 1, "(value)",
       [](const Args& a) -> Json { return validateSeasonLesson(a.at(0)); });
VRD_OP("programme.validateSeasonLessons", 1, 1, "(list)",
       [](const Args& a) -> Json { return validateSeasonLessons(a.at(0)); });
// With no argument the summary is of the shipped library; with a contents list, a separate library
// is built from it for this call only, and a build failure is raised with its own code and
// message.
VRD_OP("programme.seasonLibrary", 0, 1, "(contents = null)", [](const Args& a) -> Json {
  if (a.missing(0)) return library().summary();
  auto lib = seasonLibrary(a.arr(0, "contents"));
  if (!lib.ok()) api::fail(lib.error().code, lib.error().message);
  return lib.value().summary();
});
// Season and lesson arguments go through textOf, so a value that is not a string is looked up as
// the empty code.
VRD_OP("programme.isWritten", 1, 1, "(season)",
       [](const Args& a) -> Json { return library().isWritten(textOf(a, 0)); });
VRD_OP("programme.seasonOf", 1, 1, "(season)", [](const Args& a) -> Json { return library().seasonOf(textOf(a, 0)); });
VRD_OP("programme.lessonOf", 2, 2, "(season, lesson)",
       [](const Args& a) -> Json { return library().lessonOf(textOf(a, 0), textOf(a, 1)); });
// The week lookups hand config and week on as given; reading them is left to the library.
VRD_OP("programme.skinForWeek", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return library().skinForWeek(a.at(0), a.at(1)); });
VRD_OP("programme.seasonForWeek", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return library().seasonForWeek(a.at(0), a.at(1)); });
VRD_OP("programme.lessonForWeek", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return library().lessonForWeek(a.at(0), a.at(1)); });
VRD_OP("programme.lessonForTrack", 3, 3, "(config, week, track)",
       [](const Args& a) -> Json { return library().lessonForTrack(a.at(0), a.at(1), textOf(a, 2)); });
VRD_OP("programme.lessonSetForWeek", 2, 2, "(config, week)",
       [](const Args& a) -> Json { return library().lessonSetForWeek(a.at(0), a.at(1)); });

// The lesson lookup crosses the boundary as data: a season content, a list of lessons or a map
// from lesson code to lesson.
VRD_OP("programme.buildLessonSet", 4, 4, "(config, week, season, lessons)", [](const Args& a) -> Json {
  // A whole season content is narrowed to its lessons; null is let through, so every code then
  // looks up as null, while any other kind of value is refused.
  Json lessons = a.at(3);
  if (lessons.is_object() && lessons.contains("lessons")) lessons = lessons["lessons"];
  if (!lessons.is_null() && !lessons.is_array() && !lessons.is_object())
    a.wrong("lessons", "a season, a list of lessons or a map of lessons");
  // In a list, the first object whose lesson_id equals the code is returned, and entries that are
  // not objects or have no lesson_id are skipped; in a map the code is the key. An unknown code
  // gives null either way.
  return buildLessonSet(a.at(0), a.at(1), textOf(a, 2), [&](const std::string& code) -> Json {
    if (lessons.is_array()) {
      for (const Json& l : lessons)
        if (l.is_object() && l.contains("lesson_id") && l["lesson_id"] == Json(code)) return l;
      return Json();
    }
    if (lessons.is_object() && lessons.contains(code)) return lessons[code];
    return Json();
  });
});
VRD_OP("programme.isSplitWeek", 1, 1, "(slots)", [](const Args& a) -> Json { return isSplitWeek(a.at(0)); });
VRD_OP("programme.lessonGroups", 1, 1, "(slots)", [](const Args& a) -> Json { return lessonGroups(a.at(0)); });
VRD_OP("programme.lessonGroupsLine", 2, 2, "(slots, season)",
       [](const Args& a) -> Json { return lessonGroupsLine(a.at(0), textOf(a, 1)); });
VRD_OP("programme.redAlertNotes", 1, 1, "(alert)", [](const Args& a) -> Json { return redAlertNotes(a.at(0)); });
// The pair must be an object and the book a string; the other ops here take their arguments as
// they come.
VRD_OP("programme.pairBattleLine", 1, 1, "(pair)",
       [](const Args& a) -> Json { return pairBattleLine(a.obj(0, "pair")); });
VRD_OP("programme.redAlertFocusOf", 2, 2, "(line, alerts)",
       [](const Args& a) -> Json { return redAlertFocusOf(textOf(a, 0), a.at(1)); });
VRD_OP("programme.littleBookPictures", 1, 1, "(book)",
       [](const Args& a) -> Json { return littleBookPictures(a.str(0, "book")); });

}  // namespace
}  // namespace vrd::programme
