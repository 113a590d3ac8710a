// A listening socket on loopback that never accepts (Winsock).
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/support/WebServer.h"

namespace kelvora::testing {

namespace {

SOCKET Socket(std::intptr_t fd) {
  return static_cast<SOCKET>(fd);
}

}  // namespace

SilentServer::SilentServer() {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return;
  fd_ = static_cast<std::intptr_t>(s);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof addr;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 16) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;
  port_ = ntohs(addr.sin_port);
}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::closesocket(Socket(fd_));
  WSACleanup();
}

std::string SilentServer::Site(const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_);
}

bool SilentServer::HasPendingConnection() const {
  if (fd_ < 0) return false;
  WSAPOLLFD p{};
  p.fd = Socket(fd_);
  p.events = POLLRDNORM;
  return WSAPoll(&p, 1, 0) > 0 && (p.revents & POLLRDNORM) != 0;
}

}  // namespace kelvora::testing
