// The navigation model and the rules that turn it into the menu a teacher sees.
#include "app/menu.hpp"

#include <algorithm>

#include "app/routes.hpp"

namespace vrd::app {

namespace {
// Builds one menu entry. The owns list holds the other routes under which this item is marked
// current. Need and anchor default to an item that takes no session.
MenuItem item(std::string label, std::string path, std::vector<std::string> owns = {},
              SessionNeed need = SessionNeed::None, Anchor anchor = Anchor::Current) {
  return MenuItem{std::move(label), std::move(path), std::move(owns), need, anchor};
}
MenuTab tab(std::string label, std::vector<MenuItem> items) { return MenuTab{std::move(label), std::move(items)}; }
// Wraps one item in a tab with the same label, which is the usual shape for tabs holding a single
// entry. The label is copied, not moved, because both the tab and the item use it.
MenuTab single(std::string label, std::string path, std::vector<std::string> owns = {},
               SessionNeed need = SessionNeed::None, Anchor anchor = Anchor::Current) {
  return tab(label, {item(label, std::move(path), std::move(owns), need, anchor)});
}

// Switched off in this build: their routes still open, but the menu leaves them out.
constexpr bool kBookBankOn = false;
constexpr bool kReadingBuddiesOn = false;

// Builds the full model in menu order. Each group is a label, a title (empty means the label is
// shown), whether it sits at the bottom of the rail, and its tabs. Order matters because
// currentItem returns the first match and groupLink looks only at the first tab.
Menu buildModel() {
  Menu m;
  // The dashboard item also owns "/", so the bare root route marks it current.
  m.push_back({"Dashboard", "", false, {single("Dashboard", "/dashboard", {"/"})}});
  // Schedule Builder is anchored to the next session and Session review to the current one. Both
  // still open with no session (Optional).
  std::vector<MenuTab> teach = {
      single("Sessions", "/sessions", {"/sessions/new", "/session", "/checkin", "/week", "/class", "/lesson"}),
      single("Schedule Builder", "/schedule", {"/class/plan", "/prep", "/schedule/templates"}, SessionNeed::Optional,
             Anchor::Next),
      single("Session review", "/huddle", {}, SessionNeed::Optional, Anchor::Current),
      single("Lessons", "/curriculum",
             {"/syllabus", "/club/cards", "/print/club-cards", "/print/club-script", "/print/certificates"}),
      single("Blocks", "/blocks"),
      single("Stories", "/stories", {"/story", "/story/review"}),
      single("Mini books", "/mini-books"),
      single("Songs", "/songs"),
      single("Games", "/games"),
  };
  // When switched on, this is appended at the end of Teach. It is the only item in the model that
  // needs a session to be usable (Required).
  if (kReadingBuddiesOn)
    teach.push_back(single("Reading buddies", "/buddies", {}, SessionNeed::Required, Anchor::Current));
  m.push_back({"Teach", "", false, teach});
  m.push_back({"Classes", "", false, {single("Overview", "/classes"), single("Edit classes", "/groups")}});
  m.push_back({"Students",
               "",
               false,
               {single("All children", "/students",
                       {"/students/new", "/student", "/student/assess", "/student/record", "/student/records",
                        "/student/card", "/vesk", "/vesk/form", "/vesk/print", "/vesk/compare"}),
                single("Sounds", "/sounds", {"/print/catch-up"})}});
  m.push_back({"Assessment",
               "",
               false,
               {single("To assess", "/assessment", {"/queue", "/assess", "/assess/wave", "/paper/wave"}),
                single("Placement", "/assessment/placement", {"/paper", "/print/sheet"}),
                single("Big assessment", "/assessment/big", {"/waves", "/print/wave-sheet"}),
                single("Skill check", "/assessment/skill")}});
  if (kBookBankOn) m.push_back({"Book bank", "", false, {single("Book bank", "/books")}});
  // This is the only group whose title differs from its label; for every other group, menuJson
  // falls back to the label.
  m.push_back({"Home Practice",
               "Home Practice Hub",
               false,
               {single("Home Practice", "/home-hub", {"/home-hub/fallback", "/club/voice", "/home-hub/guardrails"})}});
  // Print kits uses named tabs whose items carry labels different from the tab labels, so single()
  // does not fit here.
  m.push_back({"Print kits",
               "",
               false,
               {tab("Placement", {item("Placement cards", "/print/cards", {"/print-kits"})}),
                tab("Big assessment", {item("Big assessment cards", "/print/wave-cards")}),
                tab("Skill check", {item("Skill check cards", "/print/skill-cards")}),
                tab("Mini books", {item("Print mini books", "/print/mini-books")})}});
  // This group and all later groups set bottom, so menuJson places them "bottom".
  m.push_back(
      {"Guide",
       "",
       true,
       {single("ENE vs. RP", "/guide/ene"), single("60-30-30 routine", "/guide/routine"),
        single("Skill check SOP", "/guide/skill-check"), single("MENTOR handbook", "/guide/mentor"),
        single("Teaching moves", "/guide/teaching"), single("Print 1-page SOP", "/guide"), single("Help", "/help"),
        tab("Scoring practice",
            {item("Scoring practice", "/irr/score"), item("Run a practice", "/irr", {"/irr/run"})})}});
  m.push_back({"Data",
               "",
               true,
               {single("Export", "/export", {"/export/csv", "/report"}), single("Import", "/import", {"/cloud"}),
                single("Backup", "/data/backup")}});
  m.push_back({"Settings",
               "",
               true,
               {single("General", "/settings"), single("Club", "/settings/cohort"),
                single("Teachers", "/settings/teachers"), single("Offline & storage", "/settings/offline"),
                single("Recordings", "/settings/recordings"), single("Audit log", "/settings/audit")}});
  m.push_back(
      {"Phone",
       "",
       true,
       {single("Check-in", "/phone/checkin", {"/phone"}),
        single("Class notes", "/teacher/live-log", {"/teacher/queue", "/remote", "/phone/remote"}),
        single("Sync", "/teacher/sync"), single("Scan", "/phone/scan"), single("Pair a phone", "/phone/pair")}});
  return m;
}

// Returns true when the route is known and either needs no permission (empty permission text) or
// the holder has that permission name. Paths with no route entry are never shown.
bool mayOpen(const std::set<std::string>& permissions, std::string_view path) {
  const RouteEntry* r = findRoute(path);
  if (!r) return false;
  return *r->permission == '\0' || permissions.count(r->permission) > 0;
}

}  // namespace

// The model is built once on first call and shared afterward. Function-local static initialisation
// happens only once, even with several threads.
const Menu& navigationModel() {
  static const Menu m = buildModel();
  return m;
}

// Copies the model, keeping group and tab order, labels, title and bottom. Items are filtered by
// mayOpen, so a tab with no openable items is dropped, and then a group with no tabs left is
// dropped. Positions in the result can therefore differ from those in navigationModel.
Menu visibleMenu(const std::set<std::string>& permissions) {
  Menu out;
  for (const auto& g : navigationModel()) {
    MenuGroup group{g.label, g.title, g.bottom, {}};
    for (const auto& t : g.tabs) {
      MenuTab keep{t.label, {}};
      for (const auto& i : t.items)
        if (mayOpen(permissions, i.path)) keep.items.push_back(i);
      if (!keep.items.empty()) group.tabs.push_back(std::move(keep));
    }
    if (!group.tabs.empty()) out.push_back(std::move(group));
  }
  return out;
}

// Scans groups, then tabs, then items, in order, and stops at the first hit, so when two items
// match the same path the earlier one wins. Matching is exact text: "/student/x" does not match
// "/student". Example: "/vesk/form" in the full model gives group 3 (Students), tab 0, item 0.
std::optional<MenuPosition> currentItem(const Menu& menu, std::string_view path) {
  for (size_t g = 0; g < menu.size(); ++g)
    for (size_t t = 0; t < menu[g].tabs.size(); ++t)
      for (size_t i = 0; i < menu[g].tabs[t].items.size(); ++i) {
        const auto& it = menu[g].tabs[t].items[i];
        if (it.path == path || std::find(it.owns.begin(), it.owns.end(), path) != it.owns.end())
          return MenuPosition{g, t, i};
      }
  return std::nullopt;
}

// An item needing no session links straight to its path. Otherwise the item's anchor picks the
// current or next session; if that session exists, its id goes into the "session" query and its
// label becomes the note. With no such session, Optional items still link plainly, while Required
// items point to /sessions, are marked unusable and carry "No session yet".
ItemLink itemLink(const MenuItem& item, const Anchors& anchors) {
  if (item.need == SessionNeed::None) return {routeLink(item.path, {}), true, std::nullopt};
  const auto& s = item.anchor == Anchor::Next ? anchors.next : anchors.current;
  if (s) return {routeLink(item.path, {{"session", s->id}}), true, s->label};
  if (item.need == SessionNeed::Optional) return {routeLink(item.path, {}), true, std::nullopt};
  return {routeLink("/sessions", {}), false, std::string("No session yet")};
}

// Tries three passes in order. First it takes the first usable item whose route class is not a
// focus route, then any usable item, then the first item even if unusable. An empty tab links to
// "#/".
std::string tabLink(const MenuTab& tab, const Anchors& anchors) {
  for (const auto& i : tab.items) {
    ItemLink l = itemLink(i, anchors);
    if (l.usable && !classesOf(i.path).focus) return l.link;
  }
  for (const auto& i : tab.items) {
    ItemLink l = itemLink(i, anchors);
    if (l.usable) return l.link;
  }
  if (!tab.items.empty()) return itemLink(tab.items.front(), anchors).link;
  return "#/";
}

// Takes the first usable item of the first tab without skipping focus routes. If none is usable,
// it falls back to tabLink on that same tab, which yields its first item's link. Later tabs are
// never consulted.
std::string groupLink(const MenuGroup& group, const Anchors& anchors) {
  if (group.tabs.empty()) return "#/";
  for (const auto& i : group.tabs.front().items) {
    ItemLink l = itemLink(i, anchors);
    if (l.usable) return l.link;
  }
  return tabLink(group.tabs.front(), anchors);
}

namespace {
// Returns the named member only when it is a string. A missing member, null or any other type
// reads as empty text.
std::string field(const text::Json& s, const char* name) {
  auto it = s.find(name);
  return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A session counts as ended when ended_at is present with any non-null value.
bool ended(const text::Json& s) {
  auto it = s.find("ended_at");
  return it != s.end() && !it->is_null();
}
}  // namespace

// Makes one pass keeping three picks. "before" is the latest session dated today or earlier,
// "after" is the earliest future session, and "next" is the earliest session dated today or later
// that has not ended. The current session is "before", or "after" when nothing is dated on or
// before today. Example: with an ended session yesterday and one tomorrow, current is yesterday's
// and next is tomorrow's. Records that are not objects or lack a date or id are skipped.
SessionAnchorIds sessionAnchors(const text::Json& sessions, std::string_view today) {
  const text::Json *before = nullptr, *after = nullptr, *next = nullptr;
  if (!sessions.is_array()) return {};
  // Dates are ISO "YYYY-MM-DD", so text order is date order; ties go to the later created_at.
  auto later = [](const text::Json* a, const text::Json& b) {
    return field(b, "created_at") > field(*a, "created_at");
  };
  for (const auto& s : sessions) {
    if (!s.is_object()) continue;
    std::string date = field(s, "session_date"), id = field(s, "class_session_id");
    if (date.empty() || id.empty()) continue;
    // A session dated today lands in "before" and can also be "next", so today's open session may
    // be both current and next.
    if (date <= today) {
      std::string best = before ? field(*before, "session_date") : "";
      if (!before || date > best || (date == best && later(before, s))) before = &s;
    } else {
      std::string best = after ? field(*after, "session_date") : "";
      if (!after || date < best || (date == best && later(after, s))) after = &s;
    }
    if (date >= today && !ended(s)) {
      std::string best = next ? field(*next, "session_date") : "";
      if (!next || date < best || (date == best && later(next, s))) next = &s;
    }
  }
  SessionAnchorIds out;
  if (const text::Json* c = before ? before : after) out.current = field(*c, "class_session_id");
  if (next) out.next = field(*next, "class_session_id");
  return out;
}

namespace {
const char* needName(SessionNeed n) {
  return n == SessionNeed::Required ? "required" : n == SessionNeed::Optional ? "optional" : "none";
}
// The session object appears only for items that need a session. Its param is always "session",
// the same query name itemLink uses.
text::Json itemJson(const MenuItem& i) {
  text::Json j{{"label", i.label}, {"path", i.path}, {"owns", i.owns}};
  if (i.need != SessionNeed::None)
    j["session"] = {
        {"param", "session"}, {"need", needName(i.need)}, {"anchor", i.anchor == Anchor::Next ? "next" : "current"}};
  return j;
}
// Gives a reference only when the key holds an object with a non-empty string id. A missing label
// becomes empty text.
std::optional<SessionRef> refFrom(const text::Json& j, const char* key) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return std::nullopt;
  std::string id = field(*it, "id");
  if (id.empty()) return std::nullopt;
  std::string label = field(*it, "label");
  return SessionRef{id, label};
}
}  // namespace

// Produces the plain menu shape, without links or current marks. frameMenuJson later adds fields
// by index, so this array must keep the same group, tab and item order as the menu.
text::Json menuJson(const Menu& menu) {
  text::Json out = text::Json::array();
  for (const auto& g : menu) {
    text::Json tabs = text::Json::array();
    for (const auto& t : g.tabs) {
      text::Json items = text::Json::array();
      for (const auto& i : t.items) items.push_back(itemJson(i));
      tabs.push_back({{"label", t.label}, {"items", items}});
    }
    out.push_back({{"label", g.label},
                   {"title", g.title.empty() ? g.label : g.title},
                   {"place", g.bottom ? "bottom" : "top"},
                   {"tabs", tabs}});
  }
  return out;
}

// Missing or malformed current and next entries become empty, and itemLink then treats them as
// having no session.
Anchors anchorsFromJson(const text::Json& j) { return Anchors{refFrom(j, "current"), refFrom(j, "next")}; }

// Filters by permissions first, so the current position and every link refer to the visible menu.
// A route owned only by hidden items therefore gives a null current. Current flags nest: an item
// is marked only if its tab and group are too.
text::Json frameMenuJson(const std::set<std::string>& permissions, std::string_view path, const Anchors& anchors) {
  Menu menu = visibleMenu(permissions);
  auto cur = currentItem(menu, path);
  text::Json groups = menuJson(menu);
  for (size_t g = 0; g < menu.size(); ++g) {
    auto& gj = groups[g];
    gj["current"] = cur && cur->group == g;
    gj["link"] = groupLink(menu[g], anchors);
    for (size_t t = 0; t < menu[g].tabs.size(); ++t) {
      auto& tj = gj["tabs"][t];
      tj["current"] = cur && cur->group == g && cur->tab == t;
      tj["link"] = tabLink(menu[g].tabs[t], anchors);
      for (size_t i = 0; i < menu[g].tabs[t].items.size(); ++i) {
        auto& ij = tj["items"][i];
        ItemLink l = itemLink(menu[g].tabs[t].items[i], anchors);
        ij["link"] = l.link;
        ij["usable"] = l.usable;
        ij["note"] = l.note ? text::Json(*l.note) : text::Json(nullptr);
        ij["current"] = cur && cur->group == g && cur->tab == t && cur->item == i;
      }
    }
  }
  text::Json out{{"groups", groups}};
  out["current"] =
      cur ? text::Json{{"group", cur->group}, {"tab", cur->tab}, {"item", cur->item}} : text::Json(nullptr);
  return out;
}

}  // namespace vrd::app
