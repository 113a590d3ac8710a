#pragma once
// A small HTTP/1.1 server on 127.0.0.1 only: one thread accepts, one thread per connection
// (at most kMaxConnections at once) reads requests with the limits of Http.h and answers them
// through the handler. Stop() (and the destructor) closes everything and joins every thread.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "table/app/Http.h"

namespace marivo::app {

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

class HttpServer {
 public:
  static constexpr int kMaxConnections = 32;

  explicit HttpServer(HttpHandler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:port (0 = a free port) and starts serving; false with *error on failure.
  bool Start(int port, std::string* error);
  // The port served on (after Start).
  int Port() const { return port_; }
  void Stop();

 private:
  struct Connection {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  void AcceptLoop();
  void Serve(int fd);
  bool HostAllowed(const HttpRequest& request) const;
  void Prune(bool all);

  HttpHandler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::mutex connectionsMutex_;
  std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace marivo::app
