#pragma once
// A headless sway of the test's own, as a wlroots desktop without a screen: its own runtime
// folder and session bus, one output of a fixed mode, no XWayland, run as an unprivileged user
// (sway refuses root; user and group 65534 when the test runs as root), like every client the
// test starts on it through AsUser. Everything it starts is stopped when the object goes, also
// when a test fails, and killed when the test process dies.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace kelvora::testing {

struct SwayOptions {
  int width = 1600;
  int height = 1200;
  // More lines of sway's configuration (window rules, say).
  std::string config{};
  // How long the compositor may take to come up.
  std::chrono::milliseconds startTimeout{15000};
};

class SwaySession {
 public:
  explicit SwaySession(const SwayOptions& options = {});
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // Whether sway and its session bus are up; why not.
  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  // The Wayland socket's absolute path (a client of this process connects to it as it is).
  const std::string& Socket() const { return socket_; }
  // A folder of the session's user, made on the first ask (a browser's profile, a home).
  std::string UserFolder(const std::string& name) const;
  // The environment of a client, as a sway session gives it: the runtime folder, the display,
  // the session bus, a home of the user's own, the desktop's name (sway), no X display.
  std::vector<std::string> ClientEnv() const;
  // argv run as the session's user (unchanged when the test is not root).
  std::vector<std::string> AsUser(const std::vector<std::string>& argv) const;
  // Starts a client as the session's user with ClientEnv plus env; its output goes to logFile
  // when given. Its pid, or -1; the caller ends it with StopProcess.
  pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
              const std::string& logFile = "") const;
  // Runs a client to its end; its exit status (-1 on a signal or after the timeout) and, when
  // output is given, what it printed.
  int Run(const std::vector<std::string>& argv, std::string* output = nullptr,
          std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // sway's own answer to a command or query (swaymsg ARGS...): JSON text, empty on failure.
  std::string Swaymsg(const std::vector<std::string>& args) const;
  // Writes a PNG of the output (grim); true when the file was written.
  bool Screenshot(const std::string& pngPath) const;
  // sway's process (-1 when it is not running), for a measure of its share.
  pid_t Pid() const { return swayPid_; }
  // Ends sway at once (tests of a compositor that goes away); Ok() turns false.
  void Kill();
  // What sway printed, for a failure report.
  std::string Log() const;

  // Whether sway (and setpriv, where needed) are installed.
  static bool Available();

 private:
  bool Start(const SwayOptions& options);

  TempDir dir_{"kelvora-sway"};
  std::string runtime_;
  std::string socket_;
  std::string bus_;
  bool ok_ = false;
  std::string error_;
  pid_t busPid_ = -1;
  pid_t swayPid_ = -1;
};

}  // namespace kelvora::testing
