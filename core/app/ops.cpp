// Application frame operations callable from the pages, the build and the CLI.
#include <set>

#include "api/registry.hpp"
#include "app/menu.hpp"
#include "app/package.hpp"
#include "app/routes.hpp"

namespace vrd::app {
namespace {
using api::Args;
using api::Json;

// Reads the optional query argument at index i, either as an object with text values or as a list
// of two-text pairs. A missing argument gives an empty query. Any other shape, or a non-text
// value, is reported through a.wrong with the same message.
Query queryFrom(const Args& a, size_t i) {
  Query q;
  if (a.missing(i)) return q;
  const Json& j = a.at(i);
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) {
      if (!v.is_string()) a.wrong("query", "an object of texts or a list of [name, value] texts");
      q.emplace_back(k, v.get<std::string>());
    }
  } else if (j.is_array()) {
    for (const auto& p : j) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
        a.wrong("query", "an object of texts or a list of [name, value] texts");
      q.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
    }
  } else {
    a.wrong("query", "an object of texts or a list of [name, value] texts");
  }
  return q;
}

// Collects permission names into a set, so duplicates collapse and input order does not matter.
// Non-text entries are reported through a.wrong.
std::set<std::string> permissionsFrom(const Args& a, size_t i) {
  std::set<std::string> out;
  for (const auto& p : a.arr(i, "permissions")) {
    if (!p.is_string()) a.wrong("permissions", "a list of texts");
    out.insert(p.get<std::string>());
  }
  return out;
}

// Returns the query as [name, value] pairs rather than an object, which keeps their order and any
// repeated names.
VRD_OP("app.parseRoute", 1, 1, "(fragment)", [](const Args& a) -> Json {
  Route r = parseRoute(a.str(0, "fragment"));
  Json q = Json::array();
  for (const auto& [k, v] : r.query) q.push_back(Json::array({k, v}));
  return Json{{"path", r.path}, {"query", q}};
});

VRD_OP("app.routeLink", 1, 2, "(path, query = {})",
       [](const Args& a) -> Json { return routeLink(a.str(0, "path"), queryFrom(a, 1)); });

VRD_OP("app.routeTable", 0, 0, "()", [](const Args&) -> Json {
  Json out = Json::array();
  for (const auto& r : routeTable()) out.push_back(routeInfoJson(r.path));
  return out;
});

VRD_OP("app.routeInfo", 1, 1, "(path)", [](const Args& a) -> Json { return routeInfoJson(a.str(0, "path")); });

VRD_OP("app.layoutOf", 2, 2, "(path, wide)",
       [](const Args& a) -> Json { return layoutName(layoutOf(a.str(0, "path"), a.boolean(1, "wide"))); });

// Lists each distinct non-empty permission named in the route table, in the set's sorted order.
VRD_OP("app.permissionNames", 0, 0, "()", [](const Args&) -> Json {
  std::set<std::string> names;
  for (const auto& r : routeTable())
    if (*r.permission) names.insert(r.permission);
  return Json(std::vector<std::string>(names.begin(), names.end()));
});

VRD_OP("app.visibleMenu", 1, 1, "(permissions)",
       [](const Args& a) -> Json { return menuJson(visibleMenu(permissionsFrom(a, 0))); });

// The optional third argument may hold current and next session references as {id, label}.
// Malformed entries are ignored by anchorsFromJson.
VRD_OP("app.frameMenu", 2, 3, "(permissions, path, anchors = {})", [](const Args& a) -> Json {
  return frameMenuJson(permissionsFrom(a, 0), a.str(1, "path"), anchorsFromJson(a.optObj(2, "anchors")));
});

// Returns only the ids, with null when absent. Labels are not included, so callers must add them
// when building anchors for app.frameMenu.
VRD_OP("app.sessionAnchors", 2, 2, "(sessions, today)", [](const Args& a) -> Json {
  SessionAnchorIds ids = sessionAnchors(a.arr(0, "sessions"), a.str(1, "today"));
  return Json{{"current", ids.current ? Json(*ids.current) : Json(nullptr)},
              {"next", ids.next ? Json(*ids.next) : Json(nullptr)}};
});

VRD_OP("app.packageVersion", 1, 1, "(files)",
       [](const Args& a) -> Json { return api::unwrap(packageVersion(a.any(0, "files"))); });

VRD_OP("app.checkPackage", 1, 1, "(package)",
       [](const Args& a) -> Json { return api::unwrap(checkPackage(a.any(0, "package"))); });

VRD_OP("app.downloadSize", 2, 2, "(newFiles, oldFiles)",
       [](const Args& a) -> Json { return api::unwrap(downloadSize(a.any(0, "newFiles"), a.any(1, "oldFiles"))); });

// The negated test also rejects NaN, because NaN fails every comparison.
VRD_OP("app.sizeText", 1, 1, "(bytes)", [](const Args& a) -> Json {
  double b = a.num(0, "bytes");
  if (!(b >= 0)) a.wrong("bytes", "a number of bytes, 0 or more");
  return sizeText(b);
});

}  // namespace
}  // namespace vrd::app
