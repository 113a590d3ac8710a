#pragma once
// A web server on loopback for tests that download: a real HTTP or HTTPS server whose
// answers the test sets per path, and a server that takes connections but never answers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/TestCertificate.h"

namespace kelvora::testing {

struct Served {
  int status = 200;
  std::string body{};
  std::string location{};  // a Location header when not empty
  bool chunked = false;    // sent without a length, in pieces
};

class WebServer {
 public:
  // Plain HTTP.
  WebServer();
  // HTTPS with that certificate (a client trusts it only when given it as an authority). Not in
  // the Windows test build, which has no TLS library for the server.
  explicit WebServer(const TestCertificate& tls);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  bool Ok() const { return port_ > 0; }
  // "http://127.0.0.1:<port>" (or "https://..."), the maker's site.
  std::string Site() const;
  // What path answers from now on (404 for paths not set).
  void Serve(const std::string& path, Served answer);
  // How many requests came for path, and the Cache-Control header of the last one.
  int Requests(const std::string& path) const;
  std::string LastCacheControl() const;

 private:
  struct Impl;
  void Listen();
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// A listening socket on loopback that never accepts: the kernel completes each connection and
// the request is sent, but no answer ever comes.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  bool Ok() const { return port_ > 0; }
  // "http://127.0.0.1:<port>" (or another scheme).
  std::string Site(const std::string& scheme = "http") const;
  // Whether a connection waits in the queue, never to be taken.
  bool HasPendingConnection() const;

 private:
  std::intptr_t fd_ = -1;  // the socket (a descriptor, or a Windows SOCKET)
  int port_ = 0;
};

}  // namespace kelvora::testing
