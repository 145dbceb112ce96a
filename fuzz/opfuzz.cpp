// vrd-opfuzz: calls every operation in the table with generated arguments through the same text boundary the
// pages use. Any answer that is not {"ok":…} JSON, any crash or sanitizer report, and any call that does not
// answer in time stops the run with the operation, its arguments and a one-line reproduction.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "api/registry.hpp"
#include "fuzz/arguments.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature; GCC defines __SANITIZE_ADDRESS__ instead,
// handled just below.
#define VRD_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VRD_ASAN 1
#endif

#ifdef VRD_ASAN
// Lets main register a function that ASan runs as the process dies after a report; with ASan built
// in, this takes the place of the signal handlers.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void));
// A single allocation this large only comes from a count or length taken unchecked from the arguments.
extern "C" const char* __asan_default_options() {
  // allocator_may_return_null=0 turns a failed or oversized allocation into a report instead of a
  // null pointer, and the 2048 MB cap makes such a request fail. handle_abort=1 routes abort()
  // through ASan, so the death callback runs for it too.
  return "allocator_may_return_null=0:max_allocation_size_mb=2048:handle_abort=1:detect_leaks=1";
}
// UBSan keeps its own list of death callbacks; aborting hands its reports to ASan's (handle_abort), which runs ours.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1:abort_on_error=1"; }
#endif

namespace {

using vrd::fuzz::Json;

// Defaults come from build-time macros; parseOptions overwrites only the fields named on the
// command line.
struct Options {
  long calls = 200;
  uint64_t seed = 20;
  int shard = 0, shards = 1;
  std::set<std::string> only;
  double timeout = 20;
  std::string sourceDir = VRD_SOURCE_DIR;
  std::string cli = VRD_CLI_PATH;
  std::string reproFile = VRD_BINARY_DIR "/opfuzz-failure.json";
  bool verbose = false;
};

// What the crash, sanitizer and hang reports print; written before each call, read by handlers.
char g_op[256];
// Points into the argument string of the call in progress. It is null outside a call, which keeps
// reportCurrent silent.
const char* g_args = nullptr;
size_t g_argsLen = 0;
// Fixed arrays, filled once in main, so the handlers can read them without allocating; snprintf
// cuts longer paths to 1023 bytes.
char g_cli[1024];
char g_repro[1024];
// Shared with the watchdog thread, hence atomic.
std::atomic<bool> g_inCall{false};
std::atomic<long long> g_startedMs{0};

// Uses the steady clock, so changing the wall clock can neither fake a hang nor hide one.
long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// write() may accept only part of the buffer, so this loops; it gives up on an error or a zero
// write instead of spinning.
void out(const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(2, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}
void out(const char* s) { out(s, std::strlen(s)); }

// Only write(): called from signal handlers, the sanitizer's dying thread and the watchdog.
void reportCurrent(const char* what) {
  if (!g_args) return;
  out("\nopfuzz: ");
  out(what);
  out(" in ");
  out(g_op);
  out("\n  arguments: ");
  // At most 4000 bytes go to stderr; the file written below always receives the full text.
  out(g_args, g_argsLen > 4000 ? 4000 : g_argsLen);
  if (g_argsLen > 4000) out(" …(cut; the whole text is in the file below)");
  // Truncated on each report, so the file holds only the arguments of the latest failure.
  int fd = ::open(g_repro, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    for (size_t done = 0; done < g_argsLen;) {
      ssize_t w = ::write(fd, g_args + done, g_argsLen - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    ::close(fd);
  }
  out("\n  reproduce: ");
  out(g_cli);
  out(" call ");
  out(g_op);
  out(" --stdin < ");
  out(g_repro);
  out("\n");
}

void onSanitizerDeath() { reportCurrent("sanitizer report or crash"); }

void onSignal(int sig) {
  reportCurrent(sig == SIGABRT ? "abort" : "crash (fatal signal)");
  // Restoring the default action and raising again makes the process still die by the same signal,
  // keeping its exit status and core dump.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void watchdog(double timeoutSeconds) {
  // For example, 20 seconds gives 20000 ms. With a check every 100 ms, a hang is reported at most
  // about 100 ms after the limit.
  const long long limit = static_cast<long long>(timeoutSeconds * 1000);
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // g_inCall is false between calls, so time spent generating arguments or learning from answers
    // never counts toward a hang.
    if (g_inCall.load() && nowMs() - g_startedMs.load() > limit) {
      reportCurrent("HANG (no answer within the time limit)");
      ::_exit(3);
    }
  }
}

// 64-bit FNV-1a. Mixing it into the seed gives each operation its own stream, so the arguments an
// operation sees for a given --seed do not depend on its position in the table or on shard choice.
uint64_t fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// The boundary's contract: {"ok":true,"value":…} or {"ok":false,"code":"…","message":"…"}, valid UTF-8.
std::string answerProblem(const std::string& answer) {
  // rfind at position 0 is a prefix test; the answer must begin exactly with {"ok": and no leading
  // whitespace.
  if (answer.rfind("{\"ok\":", 0) != 0) return "the answer does not start with {\"ok\":";
  // Parses without a callback and without exceptions, so bad input yields a discarded value
  // instead of a throw.
  Json a = Json::parse(answer, nullptr, false);
  if (a.is_discarded()) return "the answer is not valid JSON (or not valid UTF-8)";
  if (!a.is_object() || !a["ok"].is_boolean()) return "the answer has no boolean \"ok\"";
  // An empty string means no problem was found.
  if (a["ok"].get<bool>()) return a.contains("value") ? "" : "an ok answer has no value";
  if (!a.contains("code") || !a["code"].is_string() || !a.contains("message") || !a["message"].is_string())
    return "a failure answer has no code or message";
  return "";
}

bool parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the next argv entry and throws when the option is last; the stol, stoull and stod
    // calls below can also throw, and main turns every throw into exit code 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    if (a == "--calls") o.calls = std::stol(value());
    else if (a == "--seed") o.seed = std::stoull(value());
    else if (a == "--op") o.only.insert(value());
    else if (a == "--timeout") o.timeout = std::stod(value());
    else if (a == "--source") o.sourceDir = value();
    else if (a == "--cli") o.cli = value();
    else if (a == "--repro-file") o.reproFile = value();
    else if (a == "--verbose") o.verbose = true;
    else if (a == "--shard") {
      std::string s = value();
      auto slash = s.find('/');
      if (slash == std::string::npos) throw std::invalid_argument("--shard wants i/n");
      // "--shard 1/4" gives shard 1 of 4; the check below requires 0 <= shard < shards.
      o.shard = std::stoi(s.substr(0, slash));
      o.shards = std::stoi(s.substr(slash + 1));
      if (o.shards < 1 || o.shard < 0 || o.shard >= o.shards) throw std::invalid_argument("--shard out of range");
    } else {
      // An unknown option prints the usage text.
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  try {
    if (!parseOptions(argc, argv, opt)) {
      std::cerr << "usage: vrd-opfuzz [--calls N] [--seed S] [--shard i/n] [--op NAME]... [--timeout SECONDS]\n"
                   "                  [--source DIR] [--cli PATH] [--repro-file FILE] [--verbose]\n";
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "vrd-opfuzz: " << e.what() << "\n";
    return 2;
  }
  std::snprintf(g_cli, sizeof g_cli, "%s", opt.cli.c_str());
  std::snprintf(g_repro, sizeof g_repro, "%s", opt.reproFile.c_str());
#ifdef VRD_ASAN
  // Without ASan, the fatal signals are caught directly instead.
  __sanitizer_set_death_callback(onSanitizerDeath);
#else
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, onSignal);
#endif
  // Detached, it runs until the process exits and ends the run itself only on a hang.
  std::thread(watchdog, opt.timeout).detach();

  // The table is read now, so operations added later are fuzzed without touching this program.
  std::vector<const vrd::api::Op*> ops;
  std::set<std::string> names;
  size_t index = 0;
  // Shards by position in the table: with 3 shards, shard 1 takes indices 1, 4, 7, and so on.
  // Naming operations with --op replaces sharding entirely.
  for (const auto& [name, op] : vrd::api::table()) {
    names.insert(name);
    const bool mine = opt.only.empty() ? static_cast<int>(index % static_cast<size_t>(opt.shards)) == opt.shard
                                       : opt.only.count(name) > 0;
    if (mine) ops.push_back(&op);
    ++index;
  }
  // Any unknown --op name stops the run before any call.
  for (const std::string& name : opt.only)
    if (!names.count(name)) {
      std::cerr << "vrd-opfuzz: no operation " << name << "\n";
      return 2;
    }

  vrd::fuzz::Harvest harvest;
  // Collects for every operation name, not only the selected ones.
  harvest.collect(opt.sourceDir, names);

  const auto started = std::chrono::steady_clock::now();
  long long total = 0, okAnswers = 0, findings = 0;
  std::vector<std::pair<double, std::string>> slowest;
  std::vector<std::string> internal;
  // Separately seeded, so the answers remember() keeps are the same on every run with a given
  // seed.
  std::mt19937_64 keepRng(opt.seed);
  for (const vrd::api::Op* op : ops) {
    const std::string area = op->name.substr(0, op->name.find('.'));
    vrd::fuzz::ArgumentGenerator gen(harvest, op->name, area, op->min_args, op->max_args,
                                        op->params, opt.seed ^ fnv1a(op->name));
    std::snprintf(g_op, sizeof g_op, "%s", op->name.c_str());
    const auto opStarted = std::chrono::steady_clock::now();
    long long opOk = 0;
    bool reportedInternal = false;
    for (long i = 0; i < opt.calls; ++i) {
      const std::string args = gen.next();
      g_args = args.data();
      g_argsLen = args.size();
      // The start time is stored before g_inCall is set, so the watchdog never pairs an active
      // call with a stale start time.
      g_startedMs = nowMs();
      g_inCall = true;
      const std::string answer = vrd::api::call(op->name, args);
      g_inCall = false;
      ++total;
      // Every contract breach counts as a finding; the twentieth stops the run.
      if (std::string problem = answerProblem(answer); !problem.empty()) {
        ++findings;
        reportCurrent(problem.c_str());
        std::cerr << "  answer: " << answer.substr(0, 2000) << "\n";
        if (findings >= 20) break;
      } else if (answer.rfind("{\"ok\":true", 0) == 0) {
        ++okAnswers;
        ++opOk;
        Json a = Json::parse(answer, nullptr, false);
        // Successful values become samples for later calls into the same area.
        harvest.remember(area, a["value"], keepRng);
      } else {
        // Failure answers teach the generator what a parameter wanted.
        gen.learn(answer);
      }
      // Notes only the first INTERNAL answer per operation. It is listed in the summary but does
      // not count as a finding.
      if (!reportedInternal && answer.rfind("{\"ok\":false,\"code\":\"INTERNAL\"", 0) == 0) {
        // Sound (a failure answer) but unplanned: an exception nobody meant to throw.
        reportedInternal = true;
        internal.push_back(op->name + ": " + answer.substr(0, 300) + "\n    args: " + args.substr(0, 300));
      }
    }
    // Cleared so that a crash after the loop prints no stale operation.
    g_args = nullptr;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - opStarted).count();
    slowest.emplace_back(secs, op->name);
    if (opt.verbose) std::cerr << op->name << ": " << opOk << "/" << opt.calls << " ok, " << secs << " s\n";
    if (findings >= 20) break;
  }

  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Sorting through reverse iterators orders the list from slowest to fastest.
  std::sort(slowest.rbegin(), slowest.rend());
  std::cout << "opfuzz: " << ops.size() << " operations, " << total << " calls (" << opt.calls
            << " each, seed " << opt.seed << ", shard " << opt.shard << "/" << opt.shards << "), " << okAnswers
            << " ok answers, " << secs << " s\n";
  for (size_t i = 0; i < slowest.size() && i < 3; ++i)
    std::cout << "  slowest: " << slowest[i].second << " " << slowest[i].first << " s\n";
  for (const std::string& s : internal) std::cout << "  note: INTERNAL answer from " << s << "\n";
  // Exit status 1 means findings, 2 bad usage, 3 a hang (from the watchdog) and 0 a clean run.
  if (findings > 0) {
    std::cout << "opfuzz: " << findings << " finding(s)\n";
    return 1;
  }
  return 0;
}
