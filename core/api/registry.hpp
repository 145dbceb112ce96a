// The operation table: every rule callable from the pages, the CLI and tests, by "<area>.<name>".
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "text/json.hpp"
#include "text/result.hpp"

namespace vrd::api {

using Json = text::Json;

// Thrown inside the boundary only; call() turns it into a failure answer.
struct Failure {
  std::string code;
  std::string message;
};

[[noreturn]] void badRequest(const std::string& message);
[[noreturn]] void fail(const std::string& code, const std::string& message);

// Typed access to a call's argument array with clear BAD_REQUEST messages.
class Args {
 public:
  Args(std::string op, const Json& array) : op_(std::move(op)), a_(array) {}
  size_t size() const { return a_.size(); }
  // True when argument i is absent or null (an optional parameter left out).
  bool missing(size_t i) const { return i >= a_.size() || a_[i].is_null(); }
  const Json& at(size_t i) const;
  const Json& any(size_t i, std::string_view name) const;
  std::string str(size_t i, std::string_view name) const;
  std::string str(size_t i, std::string_view name, std::string fallback) const;
  std::optional<std::string> optStr(size_t i, std::string_view name) const;
  double num(size_t i, std::string_view name) const;
  long long integer(size_t i, std::string_view name) const;
  long long integer(size_t i, std::string_view name, long long fallback) const;
  bool boolean(size_t i, std::string_view name) const;
  bool boolean(size_t i, std::string_view name, bool fallback) const;
  const Json& obj(size_t i, std::string_view name) const;
  const Json& arr(size_t i, std::string_view name) const;
  // Optional object argument; null or absent gives an empty object.
  Json optObj(size_t i, std::string_view name) const;
  [[noreturn]] void wrong(std::string_view name, std::string_view expected) const;

 private:
  std::string op_;
  const Json& a_;
};

using OpFn = std::function<Json(const Args&)>;

struct Op {
  std::string name;
  size_t min_args = 0;
  size_t max_args = 0;
  std::string params;  // for `vrd-core ops`: "(text, form = \"NFC\")"
  OpFn fn;
};

const std::map<std::string, Op>& table();
bool registerOp(Op op);

// Turns a Result<T> into the operation's value, or a failure answer with its code and sentence.
template <class T>
Json unwrap(Result<T> r) {
  if (!r.ok()) fail(r.error().code, r.error().message);
  return Json(std::move(r).value());
}

// call("text.normalize", "[\"e\\u0301\"]") -> {"ok":true,"value":"é"}; never throws.
std::string call(std::string_view op, std::string_view argsJson);
Json callJson(std::string_view op, const Json& args);

}  // namespace vrd::api

#define VRD_CAT2(a, b) a##b
#define VRD_CAT(a, b) VRD_CAT2(a, b)
// Registers an operation at start-up: VRD_OP("area.name", min, max, "(params)", [](const Args& a) {...})
#define VRD_OP(name, minArgs, maxArgs, params, ...)                                  \
  static const bool VRD_CAT(vrd_op_registered_, __COUNTER__) = ::vrd::api::registerOp( \
      ::vrd::api::Op{name, minArgs, maxArgs, params, __VA_ARGS__})
