#pragma once
// What the table's site sees of an HTTP exchange: one request (method, path, headers, body)
// and one response. The server (HttpServer) turns the wire into these and back.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace marivo::app {

// The most a request may carry: its request line and headers together, and its body.
inline constexpr std::size_t kMaxHeaderBytes = 8192;
inline constexpr std::size_t kMaxBodyBytes = 4096;
inline constexpr std::size_t kMaxTargetBytes = 1024;

struct HttpRequest {
  std::string method;
  std::string path;                                          // without the query string
  std::vector<std::pair<std::string, std::string>> query;    // its parameters, decoded
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  // The value of header name (lower case), or nullptr.
  const std::string* Header(const std::string& name) const;
  // The value of the query parameter name (its first), or nullptr.
  const std::string* Param(const std::string& name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// A plain-text response with the reason phrase of status as body.
HttpResponse ErrorResponse(int status);
const char* ReasonPhrase(int status);

}  // namespace marivo::app
