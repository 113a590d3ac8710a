#include "tests/support/Http.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace kelvora::testing {

HttpReply Http(int port, const std::string& method, const std::string& path,
               const std::string& body) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(15, 0);
  client.set_keep_alive(false);
  httplib::Result result = method == "POST" ? client.Post(path.c_str(), body, "application/json")
                                            : client.Get(path.c_str());
  HttpReply reply;
  if (!result) return reply;
  reply.status = result->status;
  for (const auto& [name, value] : result->headers) reply.head += name + ": " + value + "\r\n";
  reply.body = result->body;
  return reply;
}

RawConnection::RawConnection(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) Close();
}

RawConnection::~RawConnection() {
  Close();
}

void RawConnection::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool RawConnection::Send(const std::string& bytes) {
  return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                         static_cast<ssize_t>(bytes.size());
}

std::string RawConnection::Receive(int timeoutMs, bool* closed) {
  std::string raw;
  if (closed) *closed = false;
  char chunk[65536];
  while (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) break;
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    raw.append(chunk, static_cast<std::size_t>(n));
  }
  return raw;
}

HttpReply HttpRaw(int port, const std::string& bytes, int timeoutMs) {
  HttpReply reply;
  RawConnection connection(port);
  if (!connection.Send(bytes)) return reply;
  const std::string raw = connection.Receive(timeoutMs);
  const auto headEnd = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return reply;
  reply.status = std::atoi(raw.c_str() + 9);
  reply.head = raw.substr(0, headEnd);
  reply.body = raw.substr(headEnd + 4);
  return reply;
}

}  // namespace kelvora::testing
