#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "table/app/HttpSocket.h"

namespace marivo::app {

void SetSocketOptions(httplib::Server& server) {
  // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second
  // server share a port in use.
  server.set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

}  // namespace marivo::app
