// Operations about the core itself: which program and version it belongs to, and many calls of one
// operation in a single crossing.
#include <vrd/product.hpp>

#include "api/registry.hpp"
#include "text/unicode.hpp"

namespace vrd::api {
namespace {

VRD_OP("api.version", 0, 0, "()", [](const Args&) -> Json {
  Json v = Json::object();
  v["product"] = kProductName;
  v["version"] = kVersion;
  v["unicode"] = text::unicodeVersion();
  return v;
});

// A page that needs one operation over many items pays for one crossing instead of one per item. Each
// element of `calls` is one call's argument array; the answer holds, in the same order, exactly the answer
// that call alone would give, failures included, so one bad item never hides the others.
VRD_OP("api.batch", 2, 2, "(op, calls)", [](const Args& a) -> Json {
  const std::string op = a.str(0, "op");
  if (op == "api.batch") badRequest("api.batch: op cannot be api.batch itself");
  const Json& calls = a.arr(1, "calls");
  Json answers = Json::array();
  answers.get_ref<Json::array_t&>().reserve(calls.size());
  for (const Json& args : calls) answers.push_back(callJson(op, args));
  return answers;
});

}  // namespace
}  // namespace vrd::api
