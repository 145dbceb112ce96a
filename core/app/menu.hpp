// The navigation model: groups, tabs and items in menu order, the menu a teacher may see,
// the current item, item and tab links, and the club's current and next class sessions.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "text/json.hpp"

namespace vrd::app {

enum class SessionNeed { None, Optional, Required };
enum class Anchor { Current, Next };

struct MenuItem {
  std::string label;
  std::string path;
  std::vector<std::string> owns;
  SessionNeed need = SessionNeed::None;
  Anchor anchor = Anchor::Current;
};
struct MenuTab {
  std::string label;
  std::vector<MenuItem> items;
};
struct MenuGroup {
  std::string label;
  std::string title;  // empty: the label is the title
  bool bottom = false;
  std::vector<MenuTab> tabs;
};
using Menu = std::vector<MenuGroup>;

// The whole model as built in this build (book bank and reading buddies switched off).
const Menu& navigationModel();
// Only items whose route the holder of these permissions may open; empty tabs and groups dropped.
Menu visibleMenu(const std::set<std::string>& permissions);

struct MenuPosition {
  size_t group, tab, item;
};
// The first item, in menu order, whose path is the route or that owns it.
std::optional<MenuPosition> currentItem(const Menu& menu, std::string_view path);

struct SessionRef {
  std::string id;
  std::string label;
};
struct Anchors {
  std::optional<SessionRef> current, next;
};
struct ItemLink {
  std::string link;
  bool usable = true;
  std::optional<std::string> note;  // the anchored session's label, or "No session yet"
};
ItemLink itemLink(const MenuItem& item, const Anchors& anchors);
std::string tabLink(const MenuTab& tab, const Anchors& anchors);
// The rail's link for a group: the first usable item of its first tab.
std::string groupLink(const MenuGroup& group, const Anchors& anchors);

struct SessionAnchorIds {
  std::optional<std::string> current, next;
};
// sessions: class session records (`class_session_id`, `session_date`, `created_at`, `ended_at`); today "YYYY-MM-DD".
SessionAnchorIds sessionAnchors(const text::Json& sessions, std::string_view today);

text::Json menuJson(const Menu& menu);
Anchors anchorsFromJson(const text::Json& j);
// The menu as the frame draws it: links, notes and current marks for the given route.
text::Json frameMenuJson(const std::set<std::string>& permissions, std::string_view path, const Anchors& anchors);

}  // namespace vrd::app
