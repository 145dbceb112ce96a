// The WebAssembly core's entry points. Pages call through the byte path below: they write the operation's name
// and its JSON arguments as UTF-8 into one buffer in the module's memory, and read the answer's UTF-8 in place,
// so no string is converted by the binding layer on the way in or out. `call(op, argsJson)` stays for
// callers that load the module on their own (build steps); it answers exactly the same text.
#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "api/registry.hpp"

namespace {

std::string callOp(const std::string& op, const std::string& args) { return vrd::api::call(op, args); }

// Both buffers live as long as the module and keep their capacity, so a page's calls allocate only when an
// argument or answer is larger than any before it.
std::string input;
std::string answer;

}  // namespace

extern "C" {

// The input buffer with room for at least `bytes`; the page writes "<op><args>" here. Growing it may grow
// the module's memory, so the page takes a fresh view of the memory after every call into the module.
EMSCRIPTEN_KEEPALIVE char* vrd_input(size_t bytes) {
  if (input.size() < bytes) input.resize(bytes);
  return input.data();
}

// Runs the operation whose name is the first `opBytes` of the input buffer, with the next `argsBytes` as its
// arguments; answers the answer's length in bytes. The answer stays at vrd_answer() until the next call.
EMSCRIPTEN_KEEPALIVE size_t vrd_call(size_t opBytes, size_t argsBytes) {
  if (opBytes > input.size() || argsBytes > input.size() - opBytes) {
    answer = R"({"ok":false,"code":"INTERNAL","message":"boundary: the call is larger than its buffer"})";
    return answer.size();
  }
  std::string_view all(input.data(), opBytes + argsBytes);
  answer = vrd::api::call(all.substr(0, opBytes), all.substr(opBytes));
  return answer.size();
}

EMSCRIPTEN_KEEPALIVE const char* vrd_answer() { return answer.data(); }

}  // extern "C"

EMSCRIPTEN_BINDINGS(vrdcore) { emscripten::function("call", &callOp); }
