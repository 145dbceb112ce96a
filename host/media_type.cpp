// Extension-to-media-type table for the files the host serves.
#include "media_type.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace vrd::host {

// The extension is taken from the last path part only, so the dot in "/a.dir/noext" is ignored and
// that path gives plain bytes. A name with no dot, like "/_headers", also falls back to plain
// bytes.
std::string mediaTypeFor(std::string_view path) {
  // The size must equal the number of entries. More entries fail to compile, and fewer leave empty
  // pairs that a name ending in a dot would match.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 30> kTypes{{
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},
      {"map", "application/json"},
      {"txt", "text/plain; charset=utf-8"},
      {"csv", "text/csv; charset=utf-8"},
      {"xml", "application/xml"},
      {"svg", "image/svg+xml"},
      {"webp", "image/webp"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"ico", "image/x-icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"opus", "audio/ogg"},
      {"ogg", "audio/ogg"},
      {"webm", "audio/webm"},
      {"wav", "audio/wav"},
      {"mp3", "audio/mpeg"},
      {"pdf", "application/pdf"},
      {"bin", "application/octet-stream"},
  }};
  auto slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = file.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  std::string ext(file.substr(dot + 1));
  // Lowercasing touches only ASCII A to Z, so "vrdcore.WASM" finds "wasm", while bytes above 127
  // pass through unchanged.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  // The search is a straight scan in table order, and the first exact match wins.
  for (const auto& [e, type] : kTypes)
    if (e == ext) return std::string(type);
  return "application/octet-stream";
}

}  // namespace vrd::host
