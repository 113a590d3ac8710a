#pragma once
// The few pieces of HTTP/1.1 the table's server speaks: one request read from a buffer with
// hard limits, and one response written out. No chunked bodies, no ranges, no uploads.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace marivo::app {

inline constexpr std::size_t kMaxHeaderBytes = 8192;
inline constexpr std::size_t kMaxBodyBytes = 4096;

struct HttpRequest {
  std::string method;
  std::string path;                                          // without the query string
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  bool keepAlive = true;
  // The value of header name (lower case), or nullptr.
  const std::string* Header(const std::string& name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

enum class ParseStatus { kIncomplete, kDone, kBad };

struct ParseResult {
  ParseStatus status = ParseStatus::kIncomplete;
  HttpRequest request;
  std::size_t consumed = 0;  // bytes of the buffer that made up the request (kDone)
  int errorStatus = 0;       // 400, 411, 413, 414, 501 or 505 (kBad)
};

// Reads one request from the start of buffer.
ParseResult ParseHttpRequest(const std::string& buffer);

// The bytes of a response; keepAlive decides the Connection header.
std::string FormatHttpResponse(const HttpResponse& response, bool keepAlive);

// A plain-text response with the reason phrase of status as body.
HttpResponse ErrorResponse(int status);
const char* ReasonPhrase(int status);

}  // namespace marivo::app
