// Routes, menu, session anchors, layouts and the offline package rules of the application frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api/registry.hpp"
#include "app/menu.hpp"
#include "app/package.hpp"
#include "app/routes.hpp"

using namespace vrd::app;
using vrd::text::Json;

namespace {

// Permissions each role grants (the rule itself lives with the unlock state; copied here as a fixture).
const std::set<std::string> kTeacher = {"roster.view",          "roster.edit",  "attendance.take", "assessment.run",
                                        "promotion.flag_watch", "huddle.view",  "print",           "bundle.export",
                                        "bundle.import_roster", "stories.read", "family.card",     "books.manage",
                                        "session.delete"};
// Merged into a copy of kTeacher to make the lead profile used in the visibility test.
const std::set<std::string> kLeadExtra = {
    "promotion.approve", "group.override", "groups.generate", "bundle.merge_results", "huddle.confirm",
    "export.csv",        "stories.review", "timeline.edit",   "report.view",          "student.export_records",
    "irr.lead",          "mentor.promote", "teams.edit"};
const std::set<std::string> kAdmin = {
    "roster.view",     "bundle.export", "bundle.import_roster",   "stories.read",   "export.csv",  "stories.review",
    "timeline.edit",   "report.view",   "student.export_records", "mentor.promote", "teams.edit",  "settings.open",
    "teachers.manage", "cohort.create", "cohort.configure",       "student.delete", "device.wipe", "stories.import",
    "audit.view",      "cloud.sync"};

// Top-level labels in menu order, so a comparison checks both which groups survive and their
// order.
std::vector<std::string> groupLabels(const Menu& m) {
  std::vector<std::string> out;
  for (const auto& g : m) out.push_back(g.label);
  return out;
}
// Searches every group, tab and item for an exact path match; a prefix does not count.
bool hasItem(const Menu& m, const std::string& path) {
  for (const auto& g : m)
    for (const auto& t : g.tabs)
      for (const auto& i : t.items)
        if (i.path == path) return true;
  return false;
}

}  // namespace

// Empty, "#" and "#/" all give "/", as does a query with no path; in the last case + and %20 both
// decode to a space, the empty pair between && is dropped, a bare key gets "", %zz stays as
// written and %C3%A9 decodes as UTF-8.
TEST(Routes, ParsesFragments) {
  struct Case {
    const char* fragment;
    const char* path;
    Query query;
  } cases[] = {
      {"#/students?x=1", "/students", {{"x", "1"}}},
      {"", "/", {}},
      {"#", "/", {}},
      {"#/", "/", {}},
      {"#/nothing", "/nothing", {}},
      {"#?session=7", "/", {{"session", "7"}}},
      {"#/student?id=a%20b+c&&flag&x=%zz&e=%C3%A9",
       "/student",
       {{"id", "a b c"}, {"flag", ""}, {"x", "%zz"}, {"e", "é"}}},
  };
  for (const auto& c : cases) {
    Route r = parseRoute(c.fragment);
    EXPECT_EQ(r.path, c.path) << c.fragment;
    EXPECT_EQ(r.query, c.query) << c.fragment;
  }
  ASSERT_NE(findRoute("/students"), nullptr);
  // findRoute takes a bare path, so fragments go through parseRoute first, and an unknown path
  // gives nullptr.
  EXPECT_STREQ(findRoute(parseRoute("#/students?x=1").path)->page, "Roster");
  EXPECT_STREQ(findRoute(parseRoute("").path)->page, "Dashboard");
  EXPECT_EQ(findRoute(parseRoute("#/nothing").path), nullptr);
  EXPECT_EQ(findRoute("/prototype/dbc"), nullptr);  // hidden class, but not a page of this build
}

TEST(Routes, BuildsLinksThatParseBack) {
  EXPECT_EQ(routeLink("/students", {}), "#/students");
  // Space becomes +, and &, / and é are percent-encoded (é as its two UTF-8 bytes), so the value
  // cannot be read as a separator when parsed back.
  EXPECT_EQ(routeLink("/schedule", {{"session", "a b&c/é"}}), "#/schedule?session=a+b%26c%2F%C3%A9");
  // The unreserved characters *-._~ and a bare = must survive the round trip unchanged.
  Query q = {{"x", "1*-._~"}, {"y", "="}};
  EXPECT_EQ(parseRoute(routeLink("/p", q)).query, q);
}

TEST(Routes, TableAndClasses) {
  const RouteEntry* help = findRoute("/help");
  EXPECT_TRUE(help->open_while_locked);
  EXPECT_STREQ(findRoute("/settings/audit")->permission, "settings.open");
  EXPECT_FALSE(findRoute("/students")->open_while_locked);
  std::set<std::string> paths;
  // insert reports false for a path already seen, so any duplicate fails with its name; the table
  // holds exactly 110 routes.
  for (const auto& r : routeTable()) EXPECT_TRUE(paths.insert(r.path).second) << "duplicate " << r.path;
  EXPECT_EQ(routeTable().size(), 110u);

  RouteClasses c = classesOf("/screen/club-preview");
  EXPECT_TRUE(c.screen && c.bare && !c.home);
  // The home class covers "/home" and paths under it but not "/home-hub", so matching stops at a
  // path segment, not a raw prefix.
  EXPECT_TRUE(classesOf("/home").home && classesOf("/home/play").home && !classesOf("/home-hub").home);
  EXPECT_TRUE(classesOf("/guide").print && !classesOf("/guide/ene").print);
  EXPECT_TRUE(classesOf("/phone/remote").teacher_phone && classesOf("/phone/remote").focus);
  EXPECT_TRUE(classesOf("/books").hidden && classesOf("/buddies").hidden);
  // Switched-off pages still open.
  EXPECT_NE(findRoute("/books"), nullptr);
  EXPECT_NE(findRoute("/buddies"), nullptr);
}

// The /screen, /home, /probe and /cards pages get no frame at either width; /assess and its like
// switch from side to focus when narrow, /paper and /irr/run are focus at both, and an unknown
// path falls back to side.
TEST(Layout, ChoosesByRouteClassAndWidth) {
  struct Case {
    const char* path;
    const char* wide;
    const char* narrow;
  } cases[] = {
      {"/screen/timer", "none", "none"},  {"/home/play", "none", "none"}, {"/probe", "none", "none"},
      {"/cards", "none", "none"},         {"/assess", "side", "focus"},   {"/student/assess", "side", "focus"},
      {"/teacher/sync", "side", "focus"}, {"/paper", "focus", "focus"},   {"/irr/run", "focus", "focus"},
      {"/students", "side", "side"},      {"/nothing", "side", "side"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(layoutName(layoutOf(c.path, true)), c.wide) << c.path;
    EXPECT_STREQ(layoutName(layoutOf(c.path, false)), c.narrow) << c.path;
  }
}

TEST(Menu, ModelKeepsOrderAndLeavesSwitchedOffPagesOut) {
  // Index 7 is Guide, the only group here checked as bottom, and its last tab holds the two
  // scoring-practice items.
  const Menu& m = navigationModel();
  EXPECT_EQ(groupLabels(m),
            (std::vector<std::string>{"Dashboard", "Teach", "Classes", "Students", "Assessment", "Home Practice",
                                      "Print kits", "Guide", "Data", "Settings", "Phone"}));
  EXPECT_FALSE(hasItem(m, "/books"));
  EXPECT_FALSE(hasItem(m, "/buddies"));
  EXPECT_EQ(m[5].title, "Home Practice Hub");
  EXPECT_TRUE(m[7].bottom && !m[6].bottom);
  const MenuTab& scoring = m[7].tabs.back();
  EXPECT_EQ(scoring.label, "Scoring practice");
  ASSERT_EQ(scoring.items.size(), 2u);
  EXPECT_EQ(scoring.items[1].label, "Run a practice");
}

TEST(Menu, VisibilityFollowsPermissions) {
  std::set<std::string> lead = kTeacher;
  lead.insert(kLeadExtra.begin(), kLeadExtra.end());

  // Admin lacks what /sessions and /irr/score need, and Home Practice and Phone drop out entirely.
  Menu admin = visibleMenu(kAdmin);
  // Several Teach items need no permission, so an admin-only profile keeps the group without Sessions.
  EXPECT_EQ(groupLabels(admin), (std::vector<std::string>{"Dashboard", "Teach", "Classes", "Students", "Assessment",
                                                          "Print kits", "Guide", "Data", "Settings"}));
  EXPECT_FALSE(hasItem(admin, "/sessions"));
  EXPECT_TRUE(hasItem(admin, "/schedule") && hasItem(admin, "/curriculum") && hasItem(admin, "/settings"));
  EXPECT_FALSE(hasItem(admin, "/irr/score"));

  // For the teacher index 7 is still Guide, so no earlier group is lost, and the scoring tab
  // shrinks from two items to one.
  Menu teacher = visibleMenu(kTeacher);
  EXPECT_TRUE(hasItem(teacher, "/sessions") && hasItem(teacher, "/home-hub") && hasItem(teacher, "/teacher/sync"));
  EXPECT_FALSE(hasItem(teacher, "/settings") || hasItem(teacher, "/irr"));
  // The scoring-practice tab keeps only what the teacher may open.
  EXPECT_EQ(teacher[7].label, "Guide");
  EXPECT_EQ(teacher[7].tabs.back().items.size(), 1u);
  EXPECT_EQ(groupLabels(teacher).back(), "Phone");

  Menu leadMenu = visibleMenu(lead);
  EXPECT_TRUE(hasItem(leadMenu, "/irr") && hasItem(leadMenu, "/export"));
  EXPECT_FALSE(hasItem(leadMenu, "/settings"));

  // With an empty permission set four groups still remain, in menu order.
  Menu none = visibleMenu({});
  EXPECT_EQ(groupLabels(none), (std::vector<std::string>{"Dashboard", "Teach", "Print kits", "Guide"}));
}

// A path with no item of its own goes to its owning item: "/vesk/form" lands on Students,
// "/phone/remote" on Class notes; a path the profile cannot see, like /sessions for admin, gives
// none.
TEST(Menu, CurrentItemIsFirstOwnerInMenuOrder) {
  Menu m = visibleMenu(kTeacher);
  auto pos = currentItem(m, "/vesk/form");
  ASSERT_TRUE(pos);
  EXPECT_EQ(m[pos->group].tabs[pos->tab].items[pos->item].path, "/students");
  pos = currentItem(m, "/");
  ASSERT_TRUE(pos);
  EXPECT_EQ(m[pos->group].label, "Dashboard");
  pos = currentItem(m, "/phone/remote");  // owned by Class notes
  ASSERT_TRUE(pos);
  EXPECT_EQ(m[pos->group].tabs[pos->tab].items[pos->item].label, "Class notes");
  EXPECT_FALSE(currentItem(m, "/nothing"));
  EXPECT_FALSE(currentItem(visibleMenu(kAdmin), "/sessions"));
}

TEST(Menu, ItemAndTabLinksWithAndWithoutAnchors) {
  Anchors none;
  Anchors both{SessionRef{"cur-1", "Sat 5 Jul 2025"}, SessionRef{"nx 2", "Fri 11 Jul 2025 · Parents' day"}};
  MenuItem schedule{"Schedule Builder", "/schedule", {}, SessionNeed::Optional, Anchor::Next};
  MenuItem buddies{"Reading buddies", "/buddies", {}, SessionNeed::Required, Anchor::Current};
  MenuItem plain{"Blocks", "/blocks", {}, SessionNeed::None, Anchor::Current};

  EXPECT_EQ(itemLink(schedule, none).link, "#/schedule");
  EXPECT_FALSE(itemLink(schedule, none).note);
  // An Optional item anchored to Next takes the next session's id, "nx 2" encoded as "nx+2", and
  // that session's label as its note.
  EXPECT_EQ(itemLink(schedule, both).link, "#/schedule?session=nx+2");
  EXPECT_EQ(itemLink(schedule, both).note, "Fri 11 Jul 2025 · Parents' day");

  // A Required item with no session points at "#/sessions" instead, is not usable, and says why.
  ItemLink b = itemLink(buddies, none);
  EXPECT_EQ(b.link, "#/sessions");
  EXPECT_FALSE(b.usable);
  EXPECT_EQ(b.note, "No session yet");
  EXPECT_EQ(itemLink(buddies, both).link, "#/buddies?session=cur-1");
  EXPECT_EQ(itemLink(plain, both).link, "#/blocks");

  // A tab skips items missing a required session and focus routes while something better exists.
  EXPECT_EQ(tabLink(MenuTab{"t", {buddies, plain}}, none), "#/blocks");
  // /irr/score is passed over for /irr while another item exists but is used when alone; a tab
  // with no items gives "#/".
  MenuTab scoring{"s", {MenuItem{"Scoring practice", "/irr/score"}, MenuItem{"Run a practice", "/irr"}}};
  EXPECT_EQ(tabLink(scoring, none), "#/irr");
  EXPECT_EQ(tabLink(MenuTab{"s", {MenuItem{"Scoring practice", "/irr/score"}}}, none), "#/irr/score");
  EXPECT_EQ(tabLink(MenuTab{"b", {buddies}}, none), "#/sessions");
  EXPECT_EQ(tabLink(MenuTab{"e", {}}, none), "#/");
  // The rail goes to the first usable item of the first tab, focus route or not.
  EXPECT_EQ(groupLink(MenuGroup{"Guide", "", true, {scoring}}, none), "#/irr/score");
  EXPECT_EQ(groupLink(MenuGroup{"Teach", "", false, {MenuTab{"t", {buddies, plain}}}}, none), "#/blocks");
}

TEST(SessionAnchors, CurrentAndNextWithTies) {
  auto s = [](const char* id, const char* date, const char* created, bool ended = false) {
    Json j{{"class_session_id", id}, {"session_date", date}, {"created_at", created}};
    if (ended) j["ended_at"] = "2025-07-05T12:00:00.000Z";
    return j;
  };
  // Dates repeat in pairs so ties are decided by created_at; only the two 12 July sessions have
  // not ended.
  Json sessions = Json::array({s("old", "2025-06-28", "2025-06-01T00:00:00.000Z", true),
                               s("today-a", "2025-07-05", "2025-07-01T00:00:00.000Z", true),
                               s("today-b", "2025-07-05", "2025-07-02T00:00:00.000Z", true),
                               s("later", "2025-07-12", "2025-07-03T00:00:00.000Z"),
                               s("later-twin", "2025-07-12", "2025-07-01T00:00:00.000Z")});
  SessionAnchorIds ids = sessionAnchors(sessions, "2025-07-05");
  EXPECT_EQ(ids.current, "today-b");  // tie on the date goes to the later created_at
  // Between the 12 July pair, "later", the one created later, wins.
  EXPECT_EQ(ids.next, "later");       // both of today's sessions have ended

  ids = sessionAnchors(sessions, "2025-06-01");  // nothing on or before today: the earliest after it
  EXPECT_EQ(ids.current, "old");
  EXPECT_EQ(ids.next, "later");  // every earlier session has ended

  // With today-a no longer ended it becomes next, ahead of both later dates.
  sessions[1].erase("ended_at");
  EXPECT_EQ(sessionAnchors(sessions, "2025-07-05").next, "today-a");

  ids = sessionAnchors(Json::array(), "2025-07-05");
  EXPECT_FALSE(ids.current || ids.next);
  // An entry without a date and a non-object entry yield neither anchor rather than failing.
  ids = sessionAnchors(Json::array({Json{{"class_session_id", "x"}}, 3}), "2025-07-05");
  EXPECT_FALSE(ids.current || ids.next);
}

TEST(Package, VersionOfASmallPackage) {
  // Reference values from the page-side cyrb53 (seed 0).
  EXPECT_EQ(cyrb53(""), 0xbdcb81aee8d83ull);
  EXPECT_EQ(cyrb53("a\U0001F600\u00e9"), 0x180e9aa25eafaaull);
  // index.html appears twice; the reversed two-entry list below gives the same version, so
  // duplicates as well as order leave it unchanged.
  Json files = Json::parse(R"([
    {"url": "index.html", "revision": "0123456789abcdef0123456789abcdef", "size": 400},
    {"url": "assets/a-x1.js", "revision": null, "size": 9000},
    {"url": "index.html", "revision": "0123456789abcdef0123456789abcdef", "size": 400}])");
  auto v = packageVersion(files);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v.value(), "102bf6fc7e02eb");
  // Order of the list does not matter; a changed revision does.
  Json reversed = Json::array({files[1], files[0]});
  EXPECT_EQ(packageVersion(reversed).value(), "102bf6fc7e02eb");
  files[0]["revision"] = "ffffffffffffffffffffffffffffffff";
  EXPECT_NE(packageVersion(files).value(), "102bf6fc7e02eb");
  // A revision like "short" is refused with code BAD_PACKAGE rather than hashed.
  EXPECT_EQ(packageVersion(Json::parse(R"([{"url":"a","revision":"short"}])")).error().code, "BAD_PACKAGE");
}

TEST(Package, ShapeCheckAndDownloadSize) {
  Json ok = Json::parse(R"({"version":"102bf6fc7e02eb","files":[{"url":"a.js","revision":null,"size":10}]})");
  EXPECT_TRUE(checkPackage(ok).ok());
  // Refused in turn: a 13-character version, no files, a negative size, a missing size, and a
  // top-level array.
  for (const char* badText : {R"({"version":"102bf6fc7e02e","files":[]})", R"({"version":"102bf6fc7e02eb"})",
                              R"({"version":"102bf6fc7e02eb","files":[{"url":"a","revision":null,"size":-1}]})",
                              R"({"version":"102bf6fc7e02eb","files":[{"url":"a","revision":null}]})", "[]"})
    EXPECT_FALSE(checkPackage(Json::parse(badText)).ok()) << badText;

  Json oldFiles = Json::parse(R"([{"url":"index.html","revision":"0123456789abcdef0123456789abcdef"},
                                  {"url":"assets/a-1.js","revision":null}])");
  Json newFiles = Json::parse(R"([{"url":"index.html","revision":"ffffffffffffffffffffffffffffffff","size":700},
                                  {"url":"assets/a-1.js","revision":null,"size":5000},
                                  {"url":"assets/b-2.js","revision":null,"size":1300}])");
  // index.html changed revision and counts its 700; a-1.js matches in both lists and counts
  // nothing; b-2.js is new and counts 1300, so 700 + 1300 = 2000.
  EXPECT_EQ(downloadSize(newFiles, oldFiles).value(), 2000);
}

TEST(Package, SizeTexts) {
  struct Case {
    double bytes;
    const char* text;
  } cases[] = {{0, "0 B"},           {999, "999 B"},      {1000, "1.0 KB"},    {1049, "1.0 KB"},     {1050, "1.1 KB"},
               {999949, "999.9 KB"}, {1250000, "1.3 MB"}, {1000000, "1.0 MB"}, {52400000, "52.4 MB"}};
  // Units step by 1000 with one decimal: 1049 bytes show 1.0 KB but 1050 show 1.1 KB, and 999949
  // stays 999.9 KB.
  for (const auto& c : cases) EXPECT_EQ(sizeText(c.bytes), c.text) << c.bytes;
}

TEST(Ops, AnswerThroughTheTable) {
  // Answers are compared as exact text, so the key order and spacing of the serialised reply are
  // part of the check.
  EXPECT_EQ(vrd::api::call("app.sizeText", "[999]"), R"({"ok":true,"value":"999 B"})");
  EXPECT_EQ(vrd::api::call("app.routeLink", R"(["/huddle",{"session":"s1"}])"),
            R"({"ok":true,"value":"#/huddle?session=s1"})");
  EXPECT_EQ(vrd::api::call("app.layoutOf", R"(["/paper",true])"), R"({"ok":true,"value":"focus"})");
  Json info = vrd::api::callJson("app.routeInfo", Json::array({"/help"}));
  EXPECT_EQ(info["value"]["openWhileLocked"], true);
  Json menu = vrd::api::callJson("app.frameMenu", Json::parse(R"([["roster.view"], "/vesk", {}])"));
  EXPECT_EQ(menu["value"]["current"]["group"], 3);
  // A negative byte count comes back as a failure answer, not a size text.
  EXPECT_FALSE(vrd::api::callJson("app.sizeText", Json::array({-1}))["ok"].get<bool>());
}
