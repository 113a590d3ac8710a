#pragma once
// HTTP on loopback for tests: requests through cpp-httplib's client, and raw bytes for the
// requests no well-behaved client sends.
#include <string>

namespace kelvora::testing {

struct HttpReply {
  int status = 0;  // 0 when no answer came
  std::string head;
  std::string body;
};

// One request to 127.0.0.1:port (a proper Host header, a JSON body for POST).
HttpReply Http(int port, const std::string& method, const std::string& path,
               const std::string& body = "");

// Sends bytes to 127.0.0.1:port and reads until the server closes the connection or is silent
// for timeoutMs. status is that of the first answer; body is everything after its head.
HttpReply HttpRaw(int port, const std::string& bytes, int timeoutMs = 15000);

// A connection to 127.0.0.1:port that stays open until the object goes; -1 when refused.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool Ok() const { return fd_ >= 0; }
  bool Send(const std::string& bytes);
  // What arrives within timeoutMs, until the server closes (closed set then) or falls silent.
  std::string Receive(int timeoutMs, bool* closed = nullptr);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace kelvora::testing
