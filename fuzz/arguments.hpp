// Argument generation for the operation fuzzer: what the operations' own sources, tests and content say their
// arguments look like, and a seeded generator that turns that into plausible, broken and hostile argument lists.
#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "text/json.hpp"

namespace vrd::fuzz {

using Json = text::Json;

// Words and samples harvested once per run. An area is the part of an operation's name before the dot.
struct Harvest {
  std::vector<std::string> keys;   // snake_case field names
  std::vector<std::string> enums;  // UPPER_CASE values
  std::vector<std::string> words;  // other short literals (ids, codes, paths, dotted names)
  std::map<std::string, std::vector<std::string>> areaKeys;
  std::map<std::string, std::vector<Json>> areaSamples;  // JSON found in an area's sources, and answers seen
  std::vector<Json> samples;                              // JSON from tests and built-in content
  std::map<std::string, std::vector<Json>> opArgs;        // argument arrays written next to an operation's name

  // Reads string literals, raw JSON literals and argument arrays from the sources under `sourceDir`
  // (core/, web/src/, tests/) and every built-in content file; operations named in `ops` get their arrays.
  void collect(const std::string& sourceDir, const std::set<std::string>& ops);
  // Keeps a successful answer as a sample for later calls of the same area (bounded).
  void remember(const std::string& area, const Json& value, std::mt19937_64& rng);
};

// Raw JSON tokens that no Json value can hold (lone surrogates, numbers beyond double range); a generated
// string "\x01<n>\x01" stands for token n and is replaced in the argument text after writing.
std::string spliceRawTokens(std::string text);

// One parameter as the table's listing writes it: "week", "form = \"NFC\"", "{ now, device_id }".
struct Param {
  std::string name;                 // snake_case, so it reads like a field name
  std::vector<std::string> fields;  // the keys of an options object
  std::optional<Json> fallback;
};
std::vector<Param> parseParams(std::string_view listing);

class ArgumentGenerator {
 public:
  ArgumentGenerator(const Harvest& h, std::string op, std::string area, size_t minArgs, size_t maxArgs,
                    std::string_view params, uint64_t seed);
  // The argument text of the next call: usually a JSON array, sometimes a wrong shape entirely.
  std::string next();
  std::mt19937_64& rng() { return rng_; }
  // Reads a failure answer's "<op>: <name> must be <what>" and shapes later values of that parameter after it.
  void learn(const std::string& answer);

 private:
  const Harvest& h_;
  std::string op_, area_;
  size_t min_, max_;
  std::vector<Param> params_;
  std::map<std::string, std::string> hints_;  // parameter name -> what its failure message asked for
  std::mt19937_64 rng_;

  std::string draw();
  size_t below(size_t n);
  bool chance(int percent);
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[below(v.size())];
  }
  Json argument(int depth);
  Json anyValue(int depth);
  Json scalar();
  Json number();
  Json integer();
  std::string string();
  std::string key();
  Json record(int depth);
  Json fieldValue(const std::string& key, int depth);
  Json nested();
  Json paramValue(const Param& p);
  std::optional<Json> hinted(const std::string& name);
  Json mutate(Json v, int rounds);
  void mutateOnce(Json& v, int depth);
};

}  // namespace vrd::fuzz
