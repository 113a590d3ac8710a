#include "table/app/TableSite.h"

#include <cctype>
#include <charconv>

namespace marivo::app {

namespace {

struct Scanner {
  const std::string& text;
  std::size_t at = 0;
  void SkipSpace() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  bool Take(char c) {
    SkipSpace();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  std::optional<std::string> Key() {
    if (!Take('"')) return std::nullopt;
    const auto end = text.find('"', at);
    if (end == std::string::npos || end - at > 32) return std::nullopt;
    std::string key = text.substr(at, end - at);
    if (key.find('\\') != std::string::npos) return std::nullopt;
    at = end + 1;
    return key;
  }
  std::optional<long long> Number() {
    SkipSpace();
    long long value = 0;
    const char* begin = text.data() + at;
    const auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value);
    if (ec != std::errc() || ptr == begin) return std::nullopt;
    at += static_cast<std::size_t>(ptr - begin);
    // A fraction (browsers may send one) is cut off: pixels are whole.
    if (at < text.size() && text[at] == '.') {
      ++at;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    }
    return value;
  }
};

HttpResponse Json(std::string body) {
  HttpResponse r;
  r.contentType = "application/json";
  r.body = std::move(body);
  return r;
}

bool KnownPath(const std::string& path) {
  return path == "/" || path == "/state" || path == "/frame" || path == "/version" ||
         path == "/click" || path == "/hover";
}

}  // namespace

std::optional<AreaPoint> ParsePointJson(const std::string& body) {
  Scanner s{body};
  std::optional<long long> x, y;
  if (!s.Take('{')) return std::nullopt;
  if (!s.Take('}')) {
    do {
      const auto key = s.Key();
      if (!key || !s.Take(':')) return std::nullopt;
      const auto value = s.Number();
      if (!value) return std::nullopt;
      if (*key == "x") x = value;
      if (*key == "y") y = value;
    } while (s.Take(','));
    if (!s.Take('}')) return std::nullopt;
  }
  s.SkipSpace();
  if (s.at != body.size() || !x || !y) return std::nullopt;
  constexpr long long kLimit = 100000;
  if (*x < -kLimit || *x > kLimit || *y < -kLimit || *y > kLimit) return std::nullopt;
  return AreaPoint{static_cast<int>(*x), static_cast<int>(*y)};
}

HttpResponse HandleTableRequest(GameHost& host, const HttpRequest& request, SiteScope scope) {
  const std::string& path = request.path;
  if (!KnownPath(path) || (scope == SiteScope::kStateOnly && path != "/state"))
    return ErrorResponse(404);
  const bool post = path == "/click" || path == "/hover";
  if (request.method != (post ? "POST" : "GET")) {
    HttpResponse r = ErrorResponse(405);
    r.headers.emplace_back("Allow", post ? "POST" : "GET");
    return r;
  }
  if (path == "/state") return Json(host.StateJson());
  if (path == "/version") return Json(std::to_string(host.Version()));
  if (path == "/") {
    HttpResponse r;
    r.contentType = "text/html; charset=utf-8";
    r.body = TablePageHtml();
    return r;
  }
  if (path == "/frame") {
    std::uint64_t version = 0;
    HttpResponse r;
    r.contentType = "application/octet-stream";
    r.body = host.FrameRgba(&version);
    r.headers.emplace_back("X-Width", std::to_string(kAreaWidth));
    r.headers.emplace_back("X-Height", std::to_string(kAreaHeight));
    r.headers.emplace_back("X-Version", std::to_string(version));
    return r;
  }
  const auto point = ParsePointJson(request.body);
  if (!point) return ErrorResponse(400);
  if (path == "/click") {
    host.Click(*point);
    return Json(host.StateJson());
  }
  return Json(host.Hover(*point) ? "{\"changed\":true}" : "{\"changed\":false}");
}

}  // namespace marivo::app
