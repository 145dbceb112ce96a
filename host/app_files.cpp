// Serves the application files packed into the program over the private scheme: one fixed
// origin, each file expanded from its compressed form when asked for, 404 for anything else.
#include <cstring>
#include <string>

#include "host.hpp"
#include "media_type.hpp"

extern "C" const unsigned char vrd_web_bundle_start[];
extern "C" const unsigned char vrd_web_bundle_end[];

namespace vrd::host {
namespace {

GResource* appFiles = nullptr;

void answer(WebKitURISchemeRequest* request, GBytes* body, guint status, const char* reason, const std::string& type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  // Scripts read the type from the headers (streamed WebAssembly compiling checks it there).
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void notFound(WebKitURISchemeRequest* request) {
  static const char kBody[] = "Not found";
  GBytes* body = g_bytes_new_static(kBody, sizeof kBody - 1);
  answer(request, body, 404, "Not Found", "text/plain; charset=utf-8");
  g_bytes_unref(body);
}

// The packed path for a request path, or empty when the path cannot name a packed file.
std::string packedPath(const char* rawPath) {
  if (!rawPath || rawPath[0] != '/') return {};
  char* decoded = g_uri_unescape_string(rawPath, nullptr);
  if (!decoded) return {};
  std::string path(decoded);
  g_free(decoded);
  if (path == "/") path = "/index.html";
  if (path.find("/../") != std::string::npos || path.find("/./") != std::string::npos || path.ends_with("/..") ||
      path.find("//") != std::string::npos)
    return {};
  return "/vrd/web" + path;
}

}  // namespace

bool loadAppFiles(GError** error) {
  // Asking for the packed bundle in place: the assembler keeps it aligned, so nothing is copied.
  GBytes* data =
      g_bytes_new_static(vrd_web_bundle_start, static_cast<gsize>(vrd_web_bundle_end - vrd_web_bundle_start));
  appFiles = g_resource_new_from_data(data, error);
  g_bytes_unref(data);
  return appFiles != nullptr;
}

bool isAppAddress(const char* uri) {
  if (!uri) return false;
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return false;
  const char* scheme = g_uri_get_scheme(parsed);
  const char* host = g_uri_get_host(parsed);
  bool ours = scheme && host && g_ascii_strcasecmp(scheme, kScheme) == 0 && g_ascii_strcasecmp(host, kAppHost) == 0 &&
              g_uri_get_port(parsed) == -1;
  g_uri_unref(parsed);
  return ours;
}

void serveAppFile(WebKitURISchemeRequest* request, gpointer) {
  if (!appFiles || !isAppAddress(webkit_uri_scheme_request_get_uri(request))) {
    notFound(request);
    return;
  }
  const char* rawPath = webkit_uri_scheme_request_get_path(request);
  std::string path = packedPath(rawPath);
  GBytes* body =
      path.empty() ? nullptr : g_resource_lookup_data(appFiles, path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!body) {
    notFound(request);
    return;
  }
  answer(request, body, 200, "OK", mediaTypeFor(path));
  g_bytes_unref(body);
}

}  // namespace vrd::host
