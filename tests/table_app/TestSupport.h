#pragma once
// Helpers of the marivo-table tests: a raw HTTP client for loopback, a child process with its
// standard output in a pipe, and a small JSON reader to check what the program prints.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tableapp_test {

struct HttpReply {
  int status = 0;  // 0 when no answer came
  std::string head;
  std::string body;
};
// Sends bytes to 127.0.0.1:port and reads the answer until the server closes the connection.
HttpReply HttpRaw(int port, const std::string& bytes);
// One request with a proper Host header and Connection: close.
HttpReply Http(int port, const std::string& method, const std::string& path,
               const std::string& body = "");

// A program run as a child; stopped (SIGTERM, then SIGKILL) when the object goes.
class Child {
 public:
  // env: extra NAME=VALUE entries.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool Started() const { return pid_ > 0; }
  // The next line of its standard output, or nothing by the deadline.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // All of its standard output until it exits; its exit status (-1 on timeout or signal).
  int Finish(std::string* output, std::chrono::milliseconds timeout);
  void Stop();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

// Reads "marivo-table: serving on http://127.0.0.1:PORT/" from a child; the port or 0.
int ReadServedPort(Child& child);

// Just enough JSON for the tests: objects, arrays, strings without escapes beyond \", numbers,
// true, false, null.
struct Json {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject } type = Type::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  static std::optional<Json> Parse(const std::string& text);
  const Json* Get(const std::string& key) const;
  int Int() const { return static_cast<int>(number); }
};

}  // namespace tableapp_test
