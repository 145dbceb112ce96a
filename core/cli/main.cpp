// vrd-core: the operation table from the shell. `ops` lists it; `call` runs one operation.
#include <iostream>
#include <iterator>
#include <string>

#include "api/registry.hpp"
#include "text/json.hpp"

namespace {

int usage() {
  std::cerr << "usage: vrd-core ops\n"
               "       vrd-core call <op> '<json array of arguments>'\n"
               "       vrd-core call <op> --stdin\n";
  // Wrong usage exits with 2, apart from the 1 that main returns for a call that did not succeed.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if (cmd == "ops" && argc == 2) {
    // One line per operation: its name directly followed by its signature string, as in
    // classes.liveTeams(teams).
    for (const auto& [name, op] : vrd::api::table()) std::cout << name << op.params << "\n";
    return 0;
  }
  if (cmd == "call" && (argc == 3 || argc == 4)) {
    // Without an argument array the operation gets an empty one; --stdin reads all of standard
    // input as the array instead.
    std::string args = "[]";
    if (argc == 4) {
      args = argv[3];
      if (args == "--stdin") args.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::string answer = vrd::api::call(argv[2], args);
    std::cout << answer << "\n";
    // The exit status is 0 only when the answer text begins with {"ok":true, and 1 otherwise.
    return answer.rfind("{\"ok\":true", 0) == 0 ? 0 : 1;
  }
  return usage();
}
