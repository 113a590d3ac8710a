#pragma once
// The options of the table server's sockets, which differ by system: the listening port is the
// server's alone (a second server asking for a port in use fails to bind).
namespace httplib {
class Server;
}

namespace marivo::app {

// Makes server give its sockets those options (before it binds).
void SetSocketOptions(httplib::Server& server);

}  // namespace marivo::app
