#pragma once
// The table's HTTP/1.1 server (cpp-httplib) on 127.0.0.1 only, with the guards a local game
// needs: a request must name the loopback address as its Host and, when it sends an Origin,
// come from this server's own pages; request line and headers are capped at kMaxHeaderBytes,
// bodies at kMaxBodyBytes; a connection that stays silent is closed; at most maxConnections
// are served at once (further ones wait until one ends). A refused request ends its
// connection. Stop() (and the destructor) closes everything and joins every thread.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "table/app/Http.h"

namespace httplib {
class Server;
}

namespace marivo::app {

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

struct HttpServerOptions {
  int maxConnections = 32;
  // How long a connection may wait silent for its next request.
  std::chrono::seconds idleTimeout{2};
  // How long a request may pause between two reads once it has begun.
  std::chrono::seconds readTimeout{5};
};

// The status a request is refused with before it is handled (0 when it passes): 403 for a
// foreign Host or Origin, 431, 414, 413 for oversized parts, 411 for a POST without length,
// 501 for a chunked body. port is the server's own.
int RefusalStatus(const std::string& method, const std::string& target,
                  const std::vector<std::pair<std::string, std::string>>& headers, int port);

class HttpServer {
 public:
  explicit HttpServer(HttpHandler handler, HttpServerOptions options = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:port (0 = a free port) and starts serving; false with *error on failure.
  bool Start(int port, std::string* error);
  // The port served on (after Start).
  int Port() const { return port_; }
  // The connections being served now.
  int OpenConnections() const;
  void Stop();

  // The connection slots the server and its connection queue share.
  struct Slots;

 private:
  HttpHandler handler_;
  HttpServerOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::shared_ptr<Slots> slots_;
  int port_ = 0;
  std::thread listenThread_;
};

}  // namespace marivo::app
