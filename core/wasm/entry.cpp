// The WebAssembly core's one entry point: call(op, argsJson) answers JSON text.
#include <emscripten/bind.h>

#include <string>

#include "api/registry.hpp"

namespace {
std::string callOp(const std::string& op, const std::string& args) { return vrd::api::call(op, args); }
}  // namespace

EMSCRIPTEN_BINDINGS(vrdcore) { emscripten::function("call", &callOp); }
