// httplib.h first: it brings winsock2.h in before windows.h.
#include <httplib.h>

#include "table/app/HttpSocket.h"

namespace marivo::app {

void SetSocketOptions(httplib::Server& server) {
  // On Windows SO_REUSEADDR (the library's default) lets another socket take a port in use;
  // SO_EXCLUSIVEADDRUSE keeps the port this server's alone.
  server.set_socket_options([](socket_t sock) {
    const BOOL yes = TRUE;
    ::setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                 sizeof yes);
  });
}

}  // namespace marivo::app
