// The bounded JSON reader every piece of outside input goes through first. Beyond "no crash": whatever it
// accepts must stay within its limits and write back to text that reads again to the very same text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/json.hpp"

namespace {

size_t depthOf(const vrd::text::Json& v) {
  size_t deepest = 0;
  if (v.is_structured())
    for (const auto& e : v) deepest = std::max(deepest, depthOf(e));
  return v.is_structured() ? deepest + 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vrd::text;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const ParseLimits limits{1 << 20, 32};
  auto parsed = parseJson(input, limits);
  if (!parsed.ok()) return 0;
  if (depthOf(parsed.value()) > limits.max_depth) std::abort();
  const std::string once = stringify(parsed.value());
  auto again = parseJson(once, ParseLimits{1 << 24, 64});
  if (!again.ok()) std::abort();
  if (stringify(again.value()) != once) std::abort();
  (void)stringify(parsed.value(), 2);
  return 0;
}
