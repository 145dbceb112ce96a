// Every operation through the text boundary, coverage-guided. An input is "<operation>\n<argument text>"; a name
// not in the table picks one by its hash, so mutated names still reach an operation.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/registry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  std::string name(input.substr(0, newline));
  const auto& table = vrd::api::table();
  if (table.empty()) return 0;
  if (!table.count(name)) {
    size_t h = std::hash<std::string>{}(name) % table.size();
    auto it = table.begin();
    std::advance(it, static_cast<long>(h));
    name = it->first;
  }
  const std::string answer = vrd::api::call(name, input.substr(newline + 1));
  if (answer.rfind("{\"ok\":", 0) != 0) std::abort();
  auto parsed = vrd::text::Json::parse(answer, nullptr, false);
  if (parsed.is_discarded()) std::abort();
  return 0;
}
