// The host's windows: the main window on the start page, a numbered window for each page that
// opens one, and the hooks every window shares (new windows, downloads, permissions, printing).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "download_name.hpp"
#include "host.hpp"
#include "vrd/product.hpp"

namespace vrd::host {
namespace {

std::atomic<unsigned> childCounter{0};
int openWindows = 0;
WebKitSettings* sharedSettings = nullptr;

// Only the program's own origin gets the marker; the check inside repeats the allow list so a
// page of any other origin can never see it.
std::string markerScript() {
  return std::string("if (location.protocol === \"") + kScheme + ":\" && location.host === \"" + kAppHost +
         "\") Object.defineProperty(window, \"" + kDesktopMarker + "\", { value: Object.freeze({ product: \"" +
         kProductName + "\", version: \"" + kVersion + "\" }) });";
}

WebKitUserContentManager* newContentManager() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::string allow = std::string(kScheme) + "://" + kAppHost + "/*";
  const gchar* allowList[] = {allow.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(markerScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  return content;
}

[[maybe_unused]] std::string labelOf(WebKitWebView* view) {
  auto* label = static_cast<const char*>(g_object_get_data(G_OBJECT(view), "vrd-label"));
  return label ? label : "";
}

GtkWidget* createWindowFor(WebKitWebView* opener, WebKitNavigationAction* action, gpointer);

gboolean decidePermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  // Camera and microphone (and listing them) only for the program's own pages; other requests
  // keep the engine's default answer.
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && !WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
    return FALSE;
  bool allow = isAppAddress(webkit_web_view_get_uri(view));
  if (allow)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
#ifdef VRD_HOST_TEST
  test::report("permission " + labelOf(view) + (allow ? " allowed" : " denied"));
#endif
  return TRUE;
}

// The program ends with its last shown window; a window a page built but never showed does not
// keep it running.
void windowGone(GtkWidget* gone, gpointer) {
  --openWindows;
  bool anyShown = false;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    auto* window = GTK_WIDGET(w->data);
    if (window != gone && g_object_get_data(G_OBJECT(window), "vrd-window") && gtk_widget_get_visible(window) &&
        !gtk_widget_in_destruction(window))
      anyShown = true;
  }
  g_list_free(windows);
  if (openWindows == 0 || !anyShown) gtk_main_quit();
}

void closeRequested(WebKitWebView* view, gpointer) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (GTK_IS_WINDOW(window)) gtk_widget_destroy(window);
}

void readyToShow(WebKitWebView* view, gpointer) { gtk_widget_show_all(gtk_widget_get_toplevel(GTK_WIDGET(view))); }

// Puts a built view into its window and gives it the shared hooks.
GtkWidget* frame(WebKitWebView* view, const std::string& label, int width, int height) {
  g_object_set_data_full(G_OBJECT(view), "vrd-label", g_strdup(label.c_str()), g_free);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_set_data(G_OBJECT(window), "vrd-window", GINT_TO_POINTER(1));
  gtk_window_set_title(GTK_WINDOW(window), kProductName);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  ++openWindows;
  g_signal_connect(window, "destroy", G_CALLBACK(windowGone), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(createWindowFor), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(closeRequested), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(decidePermission), nullptr);
#ifdef VRD_HOST_TEST
  test::watchView(view, label);
#endif
  return window;
}

GtkWidget* createWindowFor(WebKitWebView* opener, WebKitNavigationAction* action, gpointer) {
  std::string label = "child-" + std::to_string(childCounter.fetch_add(1));
  // A related view keeps the new page's opener, so the two windows can post messages (and keys)
  // to each other; it shares the opener's settings and injected scripts.
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
  if (!view) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    std::fprintf(stderr, "could not open a window for %s: %s\n", request ? webkit_uri_request_get_uri(request) : "",
                 "the web view could not be built");
    std::fflush(stderr);
    return nullptr;
  }
  frame(view, label, kChildWidth, kChildHeight);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(readyToShow), nullptr);
  return GTK_WIDGET(view);
}

void placeholderFailed(WebKitDownload* download, GError*, gpointer) {
  // The name was claimed with an empty file; a download that never arrived should not leave it.
  auto* claimed = static_cast<const char*>(g_object_get_data(G_OBJECT(download), "vrd-claimed"));
  struct stat st {};
  if (claimed && stat(claimed, &st) == 0 && st.st_size == 0) unlink(claimed);
}

gboolean decideDestination(WebKitDownload* download, const gchar* suggested, gpointer) {
  gchar* downloads = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string folder = downloads;
  g_free(downloads);
  if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
    // No Downloads folder: the place stays the one the web view proposes (the desktop's
    // download folder, else the home folder), but the name still never overwrites or fails.
    const char* proposed = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    folder = proposed ? proposed : g_get_home_dir();
  }
  std::string name = downloadBaseName(suggested ? suggested : "").value_or("download");
  // Claiming the name by creating it exclusively closes the gap between "is it free?" and the
  // engine writing it, so two downloads at once never share a file.
  auto path = freeDownloadPath(folder, name, [](const std::string& candidate) {
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return false;
    }
    return errno == EEXIST;
  });
  if (!path) return FALSE;
  gchar* uri = g_filename_to_uri(path->c_str(), nullptr, nullptr);
  if (!uri) return FALSE;
  g_object_set_data_full(G_OBJECT(download), "vrd-claimed", g_strdup(path->c_str()), g_free);
  g_signal_connect(download, "failed", G_CALLBACK(placeholderFailed), nullptr);
  webkit_download_set_allow_overwrite(download, TRUE);  // only over the empty file claimed above
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void downloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), nullptr);
#ifdef VRD_HOST_TEST
  test::watchDownload(download);
#endif
}

}  // namespace

WebKitWebContext* createWebContext() {
  gchar* dataDir = g_build_filename(g_get_user_data_dir(), kAppId, nullptr);
  gchar* cacheDir = g_build_filename(g_get_user_cache_dir(), kAppId, nullptr);
  // The pages' named caches hold speech and story files they fetched; they are data, not a
  // cache the system may clear, so they live with the rest under the data folder.
  gchar* domCacheDir = g_build_filename(dataDir, "CacheStorage", nullptr);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", dataDir, "base-cache-directory", cacheDir, "dom-cache-directory", domCacheDir, nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_free(domCacheDir);
  g_free(dataDir);
  g_free(cacheDir);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  webkit_web_context_register_uri_scheme(context, kScheme, serveAppFile, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  g_signal_connect(context, "download-started", G_CALLBACK(downloadStarted), nullptr);

  sharedSettings = webkit_settings_new();
  g_object_set(sharedSettings, "javascript-can-open-windows-automatically", TRUE, "enable-media-stream", TRUE,
               "enable-webrtc", TRUE, "enable-developer-extras", FALSE, nullptr);
#ifdef VRD_HOST_TEST
  // Stand-in camera and microphone so permission requests happen on a machine without devices.
  g_object_set(sharedSettings, "enable-write-console-messages-to-stdout", TRUE, "enable-mock-capture-devices", TRUE,
               nullptr);
#endif
  return context;
}

bool openMainWindow(WebKitWebContext* context) {
  WebKitUserContentManager* content = newContentManager();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", sharedSettings,
                                            "user-content-manager", content, nullptr));
  if (!view) {
    g_object_unref(content);
    return false;
  }
#ifdef VRD_HOST_TEST
  test::watchContent(content);
#endif
  g_object_unref(content);
  GtkWidget* window = frame(view, "main", kMainWidth, kMainHeight);
#ifdef VRD_HOST_TEST
  std::string start = test::startPage();
#else
  std::string start = kStartPage;
#endif
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_show_all(window);
  return true;
}

}  // namespace vrd::host
