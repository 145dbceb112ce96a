// The desktop host's fixed configuration and the pieces its files share: the packed application
// files, the connection helper, the windows, and (in the test build only) the test hooks.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace vrd::host {

// Reverse-DNS identifier of the club's organisation and product; it also names the folders
// that keep the pages' stored data between runs.
inline constexpr const char* kAppId = "org.vesk.varnelrodidada";
// The private scheme and the one origin the packed pages are served from.
inline constexpr const char* kScheme = "vrd";
inline constexpr const char* kAppHost = "app";
inline constexpr const char* kStartPage = "vrd://app/index.html";
// The object the host defines in its own pages so they know they run inside it.
inline constexpr const char* kDesktopMarker = "__VRD_DESKTOP_HOST__";
inline constexpr const char* kHelperName = "pellam-helper";
inline constexpr int kMainWidth = 1366, kMainHeight = 800;
inline constexpr int kChildWidth = 1280, kChildHeight = 720;

// Packed application files (app_files.cpp).
bool loadAppFiles(GError** error);
void serveAppFile(WebKitURISchemeRequest* request, gpointer);
bool isAppAddress(const char* uri);

// Connection helper (helper_process.cpp).
void startHelper();
void stopHelper();

// Window icon (icon.cpp).
void setWindowIcon();

// Windows, downloads and permissions (windows.cpp).
WebKitWebContext* createWebContext();
bool openMainWindow(WebKitWebContext* context);

#ifdef VRD_HOST_TEST
namespace test {
std::string startPage();
void watchView(WebKitWebView* view, const std::string& label);
void watchContent(WebKitUserContentManager* content);
void watchDownload(WebKitDownload* download);
void report(const std::string& line);
}  // namespace test
#endif

}  // namespace vrd::host
