// Addresses of the application: the route table, the route classes, parsing a fragment and building links,
// and which layout a route gets.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/json.hpp"

namespace vrd::app {

struct RouteEntry {
  const char* path;
  const char* page;
  const char* permission;  // "" = any unlocked teacher
  bool open_while_locked;
  bool first_load;  // part of the first load rather than loaded on demand
};

const std::vector<RouteEntry>& routeTable();
const RouteEntry* findRoute(std::string_view path);

struct RouteClasses {
  bool screen = false, home = false, bare = false, print = false, focus = false, teacher_phone = false, hidden = false;
};
RouteClasses classesOf(std::string_view path);

using Query = std::vector<std::pair<std::string, std::string>>;
struct Route {
  std::string path;
  Query query;
};

// "#/students?x=1" -> {"/students", [["x","1"]]}; "" and "#" give "/". Query as a page's URLSearchParams reads it.
Route parseRoute(std::string_view fragment);
// "#" + path, then "?" and the query encoded as URLSearchParams writes it, when the query is not empty.
std::string routeLink(std::string_view path, const Query& query);

enum class Layout { None, Side, Focus };
Layout layoutOf(std::string_view path, bool wide);
const char* layoutName(Layout l);

text::Json routeInfoJson(std::string_view path);

}  // namespace vrd::app
