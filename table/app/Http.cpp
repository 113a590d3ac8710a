#include "table/app/Http.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace marivo::app {

const std::string* HttpRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

ParseResult Bad(int status) {
  ParseResult r;
  r.status = ParseStatus::kBad;
  r.errorStatus = status;
  return r;
}

bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '#' ||
           c == '$' || c == '%' || c == '&' || c == '\'' || c == '*' || c == '+' || c == '^' ||
           c == '`' || c == '|' || c == '~';
  });
}

}  // namespace

ParseResult ParseHttpRequest(const std::string& buffer) {
  const auto headerEnd = buffer.find("\r\n\r\n");
  if (headerEnd == std::string::npos) {
    if (buffer.size() > kMaxHeaderBytes) return Bad(431);
    return {};
  }
  if (headerEnd + 4 > kMaxHeaderBytes) return Bad(431);

  ParseResult result;
  HttpRequest& req = result.request;
  const std::string head = buffer.substr(0, headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const auto sp1 = requestLine.find(' ');
  const auto sp2 = requestLine.rfind(' ');
  if (sp1 == std::string::npos || sp2 == sp1) return Bad(400);
  req.method = requestLine.substr(0, sp1);
  std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string version = requestLine.substr(sp2 + 1);
  if (!IsToken(req.method) || target.empty()) return Bad(400);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return Bad(505);
  if (target.size() > 1024) return Bad(414);
  if (target[0] != '/') return Bad(400);
  for (unsigned char c : target)
    if (c <= 0x20 || c >= 0x7F) return Bad(400);
  req.path = target.substr(0, target.find('?'));
  req.keepAlive = version == "HTTP/1.1";

  while (lineEnd != std::string::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line =
        head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return Bad(400);
    const std::string name = Lower(line.substr(0, colon));
    if (!IsToken(name)) return Bad(400);
    req.headers.emplace_back(name, Trim(line.substr(colon + 1)));
  }

  if (const std::string* connection = req.Header("connection")) {
    const std::string c = Lower(*connection);
    if (c.find("close") != std::string::npos) req.keepAlive = false;
    if (c.find("keep-alive") != std::string::npos) req.keepAlive = true;
  }
  if (req.Header("transfer-encoding")) return Bad(501);
  std::size_t length = 0;
  if (const std::string* value = req.Header("content-length")) {
    const char* end = value->data() + value->size();
    const auto [ptr, ec] = std::from_chars(value->data(), end, length);
    if (value->empty() || ec != std::errc() || ptr != end) return Bad(400);
    if (length > kMaxBodyBytes) return Bad(413);
  } else if (req.method == "POST") {
    return Bad(411);
  }
  const std::size_t bodyStart = headerEnd + 4;
  if (buffer.size() < bodyStart + length) return {};
  req.body = buffer.substr(bodyStart, length);
  result.status = ParseStatus::kDone;
  result.consumed = bodyStart + length;
  return result;
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 431:
      return "Request Header Fields Too Large";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Error";
  }
}

HttpResponse ErrorResponse(int status) {
  HttpResponse r;
  r.status = status;
  r.body = std::string(ReasonPhrase(status)) + "\n";
  return r;
}

std::string FormatHttpResponse(const HttpResponse& response, bool keepAlive) {
  std::string out =
      "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) + "\r\n";
  out += "Content-Type: " + response.contentType + "\r\n";
  out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += "Cache-Control: no-store\r\n";
  out += "X-Content-Type-Options: nosniff\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  out += "\r\n";
  out += response.body;
  return out;
}

}  // namespace marivo::app
