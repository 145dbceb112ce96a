// The reading-buddy rules in the core's table ("classes.<name>").
#include "api/registry.hpp"
#include "classes/buddies.hpp"

namespace vrd::classes {
namespace {
using api::Args;

// Week numbers far outside any club's life are refused, so the rules never do arithmetic near the limits.
long long weekOf(const Args& a, size_t i) {
  // Both ends are inclusive, so 1 and 100000 pass while 0 or -5 go to a.wrong, which the test
  // expects to turn into a failure answer.
  long long w = a.integer(i, "week");
  if (w < 1 || w > 100000) a.wrong("week", "a week number from 1 to 100000");
  return w;
}
// Only the week inside the plan object is checked, and only when present; children and history
// pass on to the rule unchanged.
Json planArgs(const Args& a, size_t i) {
  Json o = a.obj(i, "args");
  if (o.contains("week")) {
    // is_number_integer is tested first, so get<long long> is reached only for an integer; a week
    // of 1e18, as in the test, is refused.
    const Json& w = o["week"];
    if (!w.is_number_integer() || w.get<long long>() < 1 || w.get<long long>() > 100000)
      a.wrong("args.week", "a week number from 1 to 100000");
  }
  return o;
}

// Each VRD_OP binds a "classes." name to a lambda that reads its arguments by position through
// Args and hands them to one buddy rule.
VRD_OP("classes.makeBuddyGroups", 1, 1, "({ children, week, history })",
       [](const Args& a) -> Json { return makeBuddyGroups(planArgs(a, 0)); });
VRD_OP("classes.reconcileBuddyPlan", 2, 2, "(saved, { children, week, history })",
       [](const Args& a) -> Json { return reconcileBuddyPlan(a.obj(0, "saved"), planArgs(a, 1)); });
VRD_OP("classes.moveChild", 4, 4, "(plan, child, target, tracks)", [](const Args& a) -> Json {
  // moveChild and setBook are passed through api::unwrap, unlike the other rules, whose Json is
  // returned as it is.
  return api::unwrap(moveChild(a.obj(0, "plan"), a.str(1, "child"), a.any(2, "target"), a.optObj(3, "tracks")));
});
VRD_OP("classes.makeBuddy", 2, 2, "(plan, child)",
       [](const Args& a) -> Json { return makeBuddy(a.obj(0, "plan"), a.str(1, "child")); });
VRD_OP("classes.setBook", 3, 3, "(plan, buddy_id, book)", [](const Args& a) -> Json {
  return api::unwrap(setBook(a.obj(0, "plan"), a.str(1, "buddy_id"), a.str(2, "book")));
});
VRD_OP("classes.savedPlan", 3, 3, "(plan, edited, now)",
       [](const Args& a) -> Json { return savedPlan(a.obj(0, "plan"), a.boolean(1, "edited"), a.str(2, "now")); });
VRD_OP("classes.repeatsOf", 3, 3, "(plan, week, history)",
       [](const Args& a) -> Json { return repeatsOf(a.obj(0, "plan"), weekOf(a, 1), a.arr(2, "history")); });
VRD_OP("classes.groupShapes", 3, 3, "(plan, tracks, mentors)",
       [](const Args& a) -> Json { return groupShapes(a.obj(0, "plan"), a.optObj(1, "tracks"), a.arr(2, "mentors")); });
VRD_OP("classes.groupLabels", 1, 1, "(sizes)", [](const Args& a) -> Json { return groupLabels(a.arr(0, "sizes")); });
// Only an upper bound is checked here; the test sends -9000000000 and gets a one-by-one grid back,
// so small and negative counts reach boardGrid.
VRD_OP("classes.boardGrid", 1, 1, "(n)", [](const Args& a) -> Json {
  long long n = a.integer(0, "n");
  if (n > 100000) a.wrong("n", "a number of groups up to 100000");
  return boardGrid(n);
});
VRD_OP("classes.checkHalves", 1, 1, "(list)", [](const Args& a) -> Json { return checkHalves(a.arr(0, "list")); });
VRD_OP("classes.checkInLists", 1, 1, "({ session, plan, roster })",
       [](const Args& a) -> Json { return checkInLists(a.obj(0, "args")); });
VRD_OP("classes.buddyTrialStatus", 2, 2, "(sessions, week)",
       [](const Args& a) -> Json { return buddyTrialStatus(a.arr(0, "sessions"), weekOf(a, 1)); });

}  // namespace
}  // namespace vrd::classes
