// The operation table and the boundary: arguments in as JSON, one answer out, no exception escapes.
#include "api/registry.hpp"

#include <exception>
#include <string>

#include "text/number.hpp"

namespace vrd::api {
namespace {

// A function-local static is constructed on first use, so VRD_OP registrations running as static
// initialisers in other files find the map ready whatever their order.
std::map<std::string, Op>& mutableTable() {
  static std::map<std::string, Op> t;
  return t;
}

Json failureAnswer(const std::string& code, const std::string& message) {
  Json a = Json::object();
  a["ok"] = false;
  a["code"] = code;
  a["message"] = message;
  return a;
}

// Integer, unsigned and floating values all fall to the default and read "a number", which is why
// a refused 1e300 reports "must be a whole number, not a number".
const char* typeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return v.is_number() ? "a number" : "a value";
  }
}

// Boundary arguments are a page's own data, not outside input, but still bounded.
constexpr text::ParseLimits kArgLimits{64 * 1024 * 1024, 256};

}  // namespace

void badRequest(const std::string& message) { throw Failure{"BAD_REQUEST", message}; }
void fail(const std::string& code, const std::string& message) { throw Failure{code, message}; }

// Out of range gives a shared static null instead of throwing, so at() cannot tell an absent
// argument from an explicit null.
const Json& Args::at(size_t i) const {
  static const Json null;
  return i < a_.size() ? a_[i] : null;
}


// Only a position past the end counts as missing here; an explicit null passes through and then
// fails the caller's type check.
const Json& Args::any(size_t i, std::string_view name) const {
  if (i >= a_.size()) badRequest(op_ + ": " + std::string(name) + " is missing");
  return a_[i];
}

namespace {
[[noreturn]] void wrongType(const std::string& op, std::string_view name, std::string_view expected, const Json& got) {
  badRequest(op + ": " + std::string(name) + " must be " + std::string(expected) + ", not " + typeName(got));
}
}  // namespace

void Args::wrong(std::string_view name, std::string_view expected) const {
  badRequest(op_ + ": " + std::string(name) + " must be " + std::string(expected));
}

std::string Args::str(size_t i, std::string_view name) const {
  const Json& v = any(i, name);
  if (!v.is_string()) wrongType(op_, name, "a string", v);
  return v.get<std::string>();
}
// The fallback covers absent and null alike; a present value of the wrong type still fails through
// str.
std::string Args::str(size_t i, std::string_view name, std::string fallback) const {
  return missing(i) ? fallback : str(i, name);
}
std::optional<std::string> Args::optStr(size_t i, std::string_view name) const {
  if (missing(i)) return std::nullopt;
  return str(i, name);
}
double Args::num(size_t i, std::string_view name) const {
  const Json& v = any(i, name);
  if (!v.is_number()) wrongType(op_, name, "a number", v);
  return v.get<double>();
}
// Acceptance is left entirely to text::safeInteger; anything it refuses, whatever its JSON type,
// gets the wrongType message.
long long Args::integer(size_t i, std::string_view name) const {
  const Json& v = any(i, name);
  if (auto n = text::safeInteger(v)) return *n;
  // wrongType never returns, so no return is needed after it.
  wrongType(op_, name, "a whole number", v);
}
long long Args::integer(size_t i, std::string_view name, long long fallback) const {
  return missing(i) ? fallback : integer(i, name);
}
bool Args::boolean(size_t i, std::string_view name) const {
  const Json& v = any(i, name);
  if (!v.is_boolean()) wrongType(op_, name, "true or false", v);
  return v.get<bool>();
}
bool Args::boolean(size_t i, std::string_view name, bool fallback) const {
  return missing(i) ? fallback : boolean(i, name);
}
const Json& Args::obj(size_t i, std::string_view name) const {
  const Json& v = any(i, name);
  if (!v.is_object()) wrongType(op_, name, "an object", v);
  return v;
}
const Json& Args::arr(size_t i, std::string_view name) const {
  const Json& v = any(i, name);
  if (!v.is_array()) wrongType(op_, name, "an array", v);
  return v;
}
// Returned by value because the empty-object case has nothing to refer to.
Json Args::optObj(size_t i, std::string_view name) const {
  if (missing(i)) return Json::object();
  return obj(i, name);
}

const std::map<std::string, Op>& table() { return mutableTable(); }

// A second registration under the same name replaces the first; the constant true lets VRD_OP keep
// the call's result in a static bool.
bool registerOp(Op op) {
  std::string name = op.name;
  mutableTable()[name] = std::move(op);
  return true;
}

// Checks run in order: known name, array arguments, argument count, then the operation itself;
// every exception becomes an answer, so the caller only sees {ok, value} or {ok, code, message}.
Json callJson(std::string_view opName, const Json& args) {
  try {
    auto it = table().find(std::string(opName));
    if (it == table().end()) return failureAnswer("BAD_REQUEST", "Unknown operation: " + std::string(opName));
    const Op& op = it->second;
    if (!args.is_array()) return failureAnswer("BAD_REQUEST", op.name + ": the arguments must be a JSON array");
    if (args.size() < op.min_args || args.size() > op.max_args) {
      // With min 2, max 2 and three arguments this reads "takes 2 arguments, not 3"; with 1 to 3
      // it reads "takes 1 to 3 arguments"; only exactly one drops the plural s.
      std::string want = op.min_args == op.max_args ? std::to_string(op.min_args)
                                                    : std::to_string(op.min_args) + " to " + std::to_string(op.max_args);
      return failureAnswer("BAD_REQUEST", op.name + " takes " + want + " argument" +
                                              (op.max_args == 1 && op.min_args == 1 ? "" : "s") + ", not " +
                                              std::to_string(args.size()));
    }
    Json value = op.fn(Args(op.name, args));
    Json a = Json::object();
    a["ok"] = true;
    a["value"] = std::move(value);
    return a;
  } catch (const Failure& f) {
    // A Failure keeps the code it was thrown with, so codes other than BAD_REQUEST reach the page
    // unchanged.
    return failureAnswer(f.code, f.message);
  } catch (const nlohmann::json::exception& e) {
    return failureAnswer("BAD_REQUEST", std::string(opName) + ": malformed arguments (" + e.what() + ")");
  } catch (const std::bad_alloc&) {
    // bad_alloc is caught before std::exception, which it derives from, so running out of memory
    // keeps its own message.
    return failureAnswer("INTERNAL", std::string(opName) + ": out of memory");
  } catch (const std::exception& e) {
    return failureAnswer("INTERNAL", std::string(opName) + ": " + e.what());
  } catch (...) {
    return failureAnswer("INTERNAL", std::string(opName) + ": unexpected failure");
  }
}

// Parsing is bounded by kArgLimits, and text that fails to parse becomes a BAD_REQUEST answer
// prefixed with the operation name.
std::string call(std::string_view op, std::string_view argsJson) {
  try {
    auto parsed = text::parseJson(argsJson, kArgLimits);
    if (!parsed.ok())
      return text::stringify(failureAnswer("BAD_REQUEST", std::string(op) + ": " + parsed.error().message));
    return text::stringify(callJson(op, parsed.value()));
  } catch (...) {
    // A fixed literal, not built with stringify, so even a failure while serialising an answer
    // still returns well-formed JSON text.
    return R"({"ok":false,"code":"INTERNAL","message":"unexpected failure"})";
  }
}

}  // namespace vrd::api
