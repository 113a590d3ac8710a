#include "table/app/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marivo::app {

namespace {

// How long a connection may stay silent before it is closed, in poll slices of kSliceMs.
constexpr int kSliceMs = 100;
constexpr int kIdleSlices = 100;

// Owns one socket descriptor.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 5000) <= 0) return false;
      continue;
    }
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

HttpServer::HttpServer(HttpHandler handler) : handler_(std::move(handler)) {}

HttpServer::~HttpServer() {
  Stop();
}

bool HttpServer::Start(int port, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return false;
  };
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return fail("socket");
  const int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    return fail("bind 127.0.0.1");
  if (::listen(listenFd_, 16) != 0) return fail("listen");
  socklen_t len = sizeof addr;
  if (::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return fail("getsockname");
  port_ = ntohs(addr.sin_port);
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void HttpServer::Stop() {
  stopping_ = true;
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
  Prune(true);
}

void HttpServer::Prune(bool all) {
  std::lock_guard lock(connectionsMutex_);
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (all || (*it)->done) {
      if ((*it)->thread.joinable()) (*it)->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void HttpServer::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, kSliceMs);
    if (stopping_) break;
    if (ready <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Prune(false);
    std::lock_guard lock(connectionsMutex_);
    if (static_cast<int>(connections_.size()) >= kMaxConnections) {
      Socket s(fd);
      SendAll(fd, FormatHttpResponse(ErrorResponse(503), false));
      continue;
    }
    auto connection = std::make_unique<Connection>();
    Connection* c = connection.get();
    c->thread = std::thread([this, fd, c] {
      Serve(fd);
      c->done = true;
    });
    connections_.push_back(std::move(connection));
  }
}

bool HttpServer::HostAllowed(const HttpRequest& request) const {
  // Only pages of this server itself may talk to it: the Host header must name the loopback
  // address (no foreign name resolved to it), and a cross-site Origin is refused.
  const std::string port = ":" + std::to_string(port_);
  const std::string* host = request.Header("host");
  if (!host) return false;
  if (*host != "127.0.0.1" + port && *host != "localhost" + port && *host != "127.0.0.1" &&
      *host != "localhost")
    return false;
  if (const std::string* origin = request.Header("origin"))
    return *origin == "http://127.0.0.1" + port || *origin == "http://localhost" + port;
  return true;
}

void HttpServer::Serve(int fd) {
  Socket socket(fd);
  std::string buffer;
  int idle = 0;
  char chunk[4096];
  while (!stopping_) {
    ParseResult parsed = ParseHttpRequest(buffer);
    if (parsed.status == ParseStatus::kBad) {
      SendAll(fd, FormatHttpResponse(ErrorResponse(parsed.errorStatus), false));
      return;
    }
    if (parsed.status == ParseStatus::kDone) {
      buffer.erase(0, parsed.consumed);
      const HttpRequest& request = parsed.request;
      const HttpResponse response = HostAllowed(request) ? handler_(request) : ErrorResponse(403);
      // A refused request ends its connection: the client may not speak our HTTP at all.
      const bool keepAlive = request.keepAlive && response.status < 400;
      if (!SendAll(fd, FormatHttpResponse(response, keepAlive))) return;
      if (!keepAlive) return;
      idle = 0;
      continue;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, kSliceMs);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) {
      if (++idle >= kIdleSlices) {
        if (!buffer.empty()) SendAll(fd, FormatHttpResponse(ErrorResponse(408), false));
        return;
      }
      continue;
    }
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    buffer.append(chunk, static_cast<std::size_t>(n));
    idle = 0;
  }
}

}  // namespace marivo::app
