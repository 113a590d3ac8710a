#pragma once
// The stop command: `kelvora --stop` tells every Kelvora of the same user on this desktop to
// stop auto-play at once. The running program listens (`StopListener`, asked from its
// user-interface thread, never blocking); the command asks (`SendStop`) and hears whether a
// Kelvora took it. What travels is one fixed request and one fixed answer: nothing a sender
// says can name a command or a path.
//
// POSIX (StopCommandPosix.cpp): each running Kelvora listens on a Unix socket of its own,
// "stop-<pid>-<n>" (mode 0600) in the user's folder `$XDG_RUNTIME_DIR/kelvora`, else
// `/tmp/kelvora-<uid>` (mode 0700, owned by the user, refused otherwise). A connection from
// another user is closed unheard (the peer's credentials), and the command asks only sockets
// that the user owns and that a process of the user listens on. A socket file whose program is
// gone (it crashed) is removed by the next listener or command that finds it.
// Windows (StopCommandWin32.cpp): each running Kelvora has a message-only window of its own
// class; the command sends that window one message and waits for its answer. Window messages
// stay on the user's desktop, and a process that can send one could as well click the Stop
// button, so the window needs no lock of its own.
#include <chrono>
#include <memory>
#include <string>

namespace kelvora {

// Where the running Kelvoras listen: on POSIX the folder of their sockets, on Windows the
// name of their windows' class. A test names a place of its own.
struct StopPlace {
  std::string name;   // empty when there is none
  std::string error;  // then: why
};

// The place of this user's Kelvoras (on POSIX the folder is made when missing and checked).
StopPlace UserStopPlace();

// What a stop sent came to.
struct StopSent {
  int listening = 0;  // running Kelvoras asked
  int taken = 0;      // of them, those that answered that they took it
  std::string error;  // the place could not be used
};

// Asks every Kelvora listening at place to stop auto-play, waiting at most patience for each
// answer. Blocks (the command's own process does nothing else).
StopSent SendStop(const StopPlace& place,
                  std::chrono::milliseconds patience = std::chrono::milliseconds(2000));

// The one line the command says when no Kelvora took the stop; empty when one did.
std::string StopSentText(const StopSent& sent);

// The running program's end: opened once, asked for the stops that came since.
class StopListener {
 public:
  struct Opened;
  // Starts listening at place. patience: how long a connection that has not yet said its
  // request is kept (POSIX).
  static Opened Open(const StopPlace& place,
                     std::chrono::milliseconds patience = std::chrono::milliseconds(1000));
  ~StopListener();
  StopListener(const StopListener&) = delete;
  StopListener& operator=(const StopListener&) = delete;

  // The stops taken since the last call (each one answered), never blocking. Call it on the
  // thread that opened the listener.
  int TakeStops();

 private:
  struct Impl;
  explicit StopListener(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

struct StopListener::Opened {
  std::unique_ptr<StopListener> listener;  // null when it could not listen
  std::string error;                       // then: why
};

}  // namespace kelvora
