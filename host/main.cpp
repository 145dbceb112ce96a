// The desktop program: starts the connection helper, opens the main window on the packed pages,
// runs the window loop, and kills the helper on the way out.
#include <glib-unix.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host.hpp"
#include "vrd/product.hpp"

namespace {

gboolean quitOnSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

int cannotStart() {
  std::fprintf(stderr, "could not start %s\n", vrd::kProductName);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vrd::host;
  // An interrupt or termination still goes through the exit path below, so the helper is killed.
  g_unix_signal_add(SIGINT, quitOnSignal, nullptr);
  g_unix_signal_add(SIGTERM, quitOnSignal, nullptr);
  g_unix_signal_add(SIGHUP, quitOnSignal, nullptr);

  // The program takes no options; GTK's own are left out too.
  (void)argc;
  (void)argv;
  if (!gtk_init_check(nullptr, nullptr)) return cannotStart();
  g_set_prgname(kAppId);
  g_set_application_name(vrd::kProductName);
  setWindowIcon();

  GError* error = nullptr;
  if (!loadAppFiles(&error)) {
    g_clear_error(&error);
    return cannotStart();
  }
  WebKitWebContext* context = createWebContext();
#ifdef VRD_HOST_TEST
  test::report("pid " + std::to_string(getpid()));
#endif

  startHelper();
  // Any way out through exit() also kills the helper; a crash or _exit is covered by the
  // parent-death signal the helper is started with.
  std::atexit(stopHelper);
  if (!openMainWindow(context)) {
    stopHelper();
    return cannotStart();
  }

  gtk_main();

  stopHelper();
#ifdef VRD_HOST_TEST
  test::report("exit");
  // Lingers so a test can see the helper gone while the host is still alive.
  g_usleep(400 * 1000);
#endif
  return 0;
}
