// Starts the connection helper from beside the executable and kills it when the program ends.
// A helper that cannot start is reported once; the program runs on without it.
#include <signal.h>
#include <sys/prctl.h>

#include <cstdio>
#include <mutex>

#include "host.hpp"

namespace vrd::host {
namespace {

// The running helper, if any. The lock keeps the exit path from racing the child watch.
struct HelperHandle {
  std::mutex lock;
  GPid pid = 0;
  bool running = false;
} helper;

void helperEnded(GPid pid, gint, gpointer) {
  {
    std::lock_guard guard(helper.lock);
    if (helper.pid == pid) helper.running = false;
  }
  g_spawn_close_pid(pid);
}

// Runs in the child before exec: if the host dies without its exit path (a crash, a kill),
// the helper goes with it instead of being left behind.
void childSetup(gpointer) { prctl(PR_SET_PDEATHSIG, SIGKILL); }

}  // namespace

void startHelper() {
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (!exe) return;
  gchar* dir = g_path_get_dirname(exe);
  g_free(exe);
  if (!dir || g_strcmp0(dir, ".") == 0) {
    g_free(dir);
    return;
  }
  gchar* path = g_build_filename(dir, kHelperName, nullptr);
  g_free(dir);

  gchar* argv[] = {path, nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  auto flags = static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL |
                                        G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  if (g_spawn_async(nullptr, argv, nullptr, flags, childSetup, nullptr, &pid, &error)) {
    std::lock_guard guard(helper.lock);
    helper.pid = pid;
    helper.running = true;
    g_child_watch_add(pid, helperEnded, nullptr);
  } else {
    std::fprintf(stderr, "could not start the connection helper: %s\n", error->message);
    std::fflush(stderr);
    g_error_free(error);
  }
  g_free(path);
}

void stopHelper() {
  std::lock_guard guard(helper.lock);
  if (helper.running) kill(helper.pid, SIGKILL);
  helper.running = false;
  helper.pid = 0;
}

}  // namespace vrd::host
