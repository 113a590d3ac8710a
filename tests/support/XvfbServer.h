#pragma once
// An X server of the test's own: Xvfb on a display number the server picks itself
// (-displayfd), optionally with openbox as window manager. Everything it starts is stopped when
// the object is destroyed, also when a test fails. Tests that need a display create one of
// these (usually once per binary) and talk to DisplayName().
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kelvora::testing {

struct XvfbOptions {
  int width = 1280;
  int height = 1024;
  int depth = 24;
  // Start openbox and wait until it announces itself (_NET_SUPPORTING_WM_CHECK).
  bool windowManager = false;
  // How long the server and the window manager may take to come up.
  std::chrono::milliseconds startTimeout{15000};
};

class XvfbServer {
 public:
  explicit XvfbServer(const XvfbOptions& options = {});
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // True when the server (and the window manager, when asked for) is up.
  bool Ok() const { return ok_; }
  // Why it is not up.
  const std::string& Error() const { return error_; }
  // ":N".
  const std::string& DisplayName() const { return displayName_; }
  int DisplayNumber() const { return displayNumber_; }
  // The server's process id (-1 when it is not running).
  pid_t ServerPid() const { return serverPid_; }
  bool HasWindowManager() const { return wmPid_ > 0; }

  // Starts openbox later (when the options did not ask for it); true once it is running.
  bool StartWindowManager();
  // Stops openbox (the server keeps running); true when it has gone.
  bool StopWindowManager();
  // Ends the server at once (tests of a server that goes away); Ok() turns false.
  void Kill();

  // Runs a program with DISPLAY set to this server and waits for it; its exit status, or -1.
  int Run(const std::vector<std::string>& argv) const;
  // Starts a program (searched on PATH) with DISPLAY set to this server and the extra
  // "NAME=value" entries added to its environment; its pid, or -1. Its output goes to logFile
  // when given, else nowhere (set KELVORA_TEST_VERBOSE=1 to see it). The caller ends it with
  // StopProcess. It is killed when the test process ends.
  pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
              const std::string& logFile = "") const;
  // Writes a PNG of the whole screen (ImageMagick's import); true when the file was written.
  bool Screenshot(const std::string& pngPath) const;

  // Whether the Xvfb program can be found.
  static bool Available();
  // Ends a process started by Spawn: SIGTERM, then SIGKILL after the timeout; reaps it.
  static void StopProcess(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  bool StartServer(const XvfbOptions& options);
  bool WaitForWindowManager(std::chrono::milliseconds timeout);

  bool ok_ = false;
  std::string error_;
  std::string displayName_;
  int displayNumber_ = -1;
  pid_t serverPid_ = -1;
  pid_t wmPid_ = -1;
  std::chrono::milliseconds timeout_;
};

// Polls cond every few milliseconds until it holds or the timeout passes; its last answer.
bool WaitFor(const std::function<bool()>& cond,
             std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Sets DISPLAY for this process while in scope, restoring the old value after.
class ScopedDisplayEnv {
 public:
  explicit ScopedDisplayEnv(const std::string& display);
  ~ScopedDisplayEnv();
  ScopedDisplayEnv(const ScopedDisplayEnv&) = delete;
  ScopedDisplayEnv& operator=(const ScopedDisplayEnv&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace kelvora::testing
