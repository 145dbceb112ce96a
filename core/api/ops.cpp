// Operations about the core itself: which program and version it belongs to.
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

}  // namespace
}  // namespace vrd::api
