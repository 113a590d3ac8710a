#include "table/app/TableSite.h"

#include <nlohmann/json.hpp>

namespace marivo::app {

namespace {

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
  // Every value must be a number; a fraction (browsers may send one) is cut off, pixels are
  // whole.
  const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  std::optional<double> x, y;
  for (const auto& [key, value] : json.items()) {
    if (!value.is_number()) return std::nullopt;
    if (key == "x") x = value.get<double>();
    if (key == "y") y = value.get<double>();
  }
  constexpr double kLimit = 100000;
  if (!x || !y || !(*x >= -kLimit && *x <= kLimit) || !(*y >= -kLimit && *y <= kLimit))
    return std::nullopt;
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
    const std::string* smooth = request.Param("smooth");
    r.body = TablePageHtml(smooth && *smooth == "1");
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
  return Json(nlohmann::json{{"changed", host.Hover(*point)}}.dump());
}

}  // namespace marivo::app
