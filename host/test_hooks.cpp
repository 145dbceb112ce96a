// Test build only: starts on a test page named by VRD_TEST_START and reports windows, page
// messages, downloads and print dialogs on standard error as "VRDTEST ..." lines
// (VRD_TEST_MEASURE adds start-up timings, VRD_TEST_SNAPSHOT a picture of the main window).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "host.hpp"

namespace vrd::host::test {
namespace {

struct Watched {
  std::string label;
  int width = 0, height = 0;
};

// Open views by label, so a page can ask for a window to be closed as a person would close it.
std::map<std::string, WebKitWebView*> views;

void viewGone(GtkWidget*, gpointer data) {
  auto* w = static_cast<Watched*>(data);
  views.erase(w->label);
  report("closed " + w->label);
}

gboolean closeWindow(gpointer data) {
  auto* label = static_cast<std::string*>(data);
  auto it = views.find(*label);
  if (it != views.end()) gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(it->second)));
  delete label;
  return G_SOURCE_REMOVE;
}

void sizeChanged(GtkWidget*, GdkRectangle* area, gpointer data) {
  auto* w = static_cast<Watched*>(data);
  if (area->width == w->width && area->height == w->height) return;
  w->width = area->width;
  w->height = area->height;
  report("window " + w->label + " " + std::to_string(w->width) + "x" + std::to_string(w->height));
}

void snapshotTaken(GObject* view, GAsyncResult* result, gpointer path) {
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (surface) {
    cairo_surface_write_to_png(surface, static_cast<const char*>(path));
    cairo_surface_destroy(surface);
    report(std::string("snapshot ") + static_cast<const char*>(path));
  }
}

gboolean takeSnapshot(gpointer view) {
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               nullptr, snapshotTaken, const_cast<char*>(std::getenv("VRD_TEST_SNAPSHOT")));
  return G_SOURCE_REMOVE;
}

void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  // A picture of the main window shortly after it loaded, for looking at the pages by eye.
  if (std::getenv("VRD_TEST_SNAPSHOT") && static_cast<Watched*>(data)->label == "main")
    g_timeout_add(2500, takeSnapshot, view);
  const char* uri = webkit_web_view_get_uri(view);
  report("loaded " + static_cast<Watched*>(data)->label + " " + (uri ? uri : ""));
}

gboolean quitSoon(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

void pageMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* json = jsc_value_to_json(value, 0);
  std::string text = json ? json : "null";
  g_free(json);
  report("message " + text);
  if (text == "\"quit\"") g_idle_add(quitSoon, nullptr);
  if (jsc_value_is_object(value) && jsc_value_object_has_property(value, "closeWindow")) {
    JSCValue* label = jsc_value_object_get_property(value, "closeWindow");
    char* text = jsc_value_to_string(label);
    g_idle_add(closeWindow, new std::string(text ? text : ""));
    g_free(text);
    g_object_unref(label);
  }
}

gboolean cancelPrintDialog(gpointer data) {
  auto* label = static_cast<std::string*>(data);
  GList* windows = gtk_window_list_toplevels();
  bool found = false;
  for (GList* w = windows; w && !found; w = w->next) {
    if (g_strcmp0(G_OBJECT_TYPE_NAME(w->data), "GtkPrintUnixDialog") == 0 &&
        gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      found = true;
      report("print-dialog " + *label);
      gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
    }
  }
  g_list_free(windows);
  if (!found) return G_SOURCE_CONTINUE;
  delete label;
  return G_SOURCE_REMOVE;
}

gboolean printRequested(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  const std::string& label = static_cast<Watched*>(data)->label;
  report("print " + label);
  g_timeout_add(100, cancelPrintDialog, new std::string(label));
  return FALSE;  // the engine's own print dialog opens
}

void downloadFinished(WebKitDownload* download, gpointer) {
  const char* destination = webkit_download_get_destination(download);
  gchar* path = destination ? g_filename_from_uri(destination, nullptr, nullptr) : nullptr;
  if (!g_object_get_data(G_OBJECT(download), "vrd-test-failed"))
    report(std::string("download finished ") + (path ? path : ""));
  g_free(path);
}

void downloadFailed(WebKitDownload* download, GError* error, gpointer) {
  g_object_set_data(G_OBJECT(download), "vrd-test-failed", GINT_TO_POINTER(1));
  report(std::string("download failed ") + error->message);
}

}  // namespace

std::string startPage() {
  const char* path = std::getenv("VRD_TEST_START");
  if (!path || !*path) return kStartPage;
  return std::string(kScheme) + "://" + kAppHost + path;
}

void watchView(WebKitWebView* view, const std::string& label) {
  auto* watched = new Watched{label};
  g_object_set_data_full(G_OBJECT(view), "vrd-test", watched, [](gpointer p) { delete static_cast<Watched*>(p); });
  g_signal_connect(view, "size-allocate", G_CALLBACK(sizeChanged), watched);
  g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), watched);
  g_signal_connect(view, "print", G_CALLBACK(printRequested), watched);
  g_signal_connect(view, "destroy", G_CALLBACK(viewGone), watched);
  views[label] = view;
}

// Every window shares the main window's scripts, so page messages arrive here from all of them;
// pages that need to say which window they are say so in the message.
void watchContent(WebKitUserContentManager* content) {
  webkit_user_content_manager_register_script_message_handler(content, "vrdtest");
  g_signal_connect(content, "script-message-received::vrdtest", G_CALLBACK(pageMessage), nullptr);
  if (std::getenv("VRD_TEST_MEASURE")) {
    // Start-up measuring: the page's first contentful paint and the moment the app drew its
    // first content, as wall-clock milliseconds.
    static const char kPaint[] =
        "(() => { const send = (m) => window.webkit.messageHandlers.vrdtest.postMessage(m);"
        " new PerformanceObserver((list) => { for (const e of list.getEntries())"
        "   if (e.name === 'first-contentful-paint') send({ paint: performance.timeOrigin + e.startTime }); })"
        "   .observe({ type: 'paint', buffered: true });"
        " const shown = () => requestAnimationFrame(() => requestAnimationFrame(() => send({ appShown: Date.now() })));"
        " document.addEventListener('DOMContentLoaded', () => { const app = document.getElementById('app');"
        "   if (!app) return; if (app.firstChild) return shown();"
        "   const o = new MutationObserver(() => { o.disconnect(); shown(); }); o.observe(app, { childList: true }); "
        "});"
        "})();";
    WebKitUserScript* script = webkit_user_script_new(kPaint, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
}

void watchDownload(WebKitDownload* download) {
  g_signal_connect(download, "failed", G_CALLBACK(downloadFailed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(downloadFinished), nullptr);
}

void report(const std::string& line) {
  std::fprintf(stderr, "VRDTEST %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace vrd::host::test
