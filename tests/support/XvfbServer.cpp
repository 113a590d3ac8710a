/*
 * Starts Xvfb, learns its display number through a pipe and checks that a client can connect
 * before it optionally starts openbox. The window manager counts as ready only when it has
 * announced itself and has taken on a probe window. Process ids above zero mark children that
 * still have to be stopped; they are reset to -1 once a child is stopped or reaped, except in the
 * destructor. WaitFor() is the polling loop behind the readiness checks, and the window manager is
 * stopped before the server because its shutdown is observed through that server.
 */
#include "tests/support/XvfbServer.h"

#include "tests/support/Process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace kelvora::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The window manager's check window, when one is announced and alive.
bool WindowManagerAnnounced(Display* dpy) {
  const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  auto read = [&](Window w, Window* out) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(dpy, w, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                      &after, &data);
    bool found = rc == Success && type == XA_WINDOW && format == 32 && count == 1 && data;
    // Xlib delivers format-32 items as longs, whatever their size on this platform.
    if (found) *out = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
    if (data) XFree(data);
    return found;
  };
  // A check window that has already gone raises BadWindow; ignore it here.
  auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Window wm = 0, self = 0;
  // The root window names the check window, and that window must name itself. A property left on
  // the root by a window manager that has died fails the second read, because its window no longer
  // exists.
  const bool ok = read(DefaultRootWindow(dpy), &wm) && read(wm, &self) && self == wm;
  // Errors arrive asynchronously. Syncing here makes them reach the ignoring handler before the
  // previous one, which is process-wide, is put back.
  XSync(dpy, False);
  XSetErrorHandler(previous);
  return ok;
}

// Whether the window manager takes on a new window: a probe is mapped and must gain WM_STATE.
// A window manager announces itself before it has finished starting, and a window mapped in
// between can be left unmanaged; so the probe is retried with a fresh window until one is taken.
bool WindowManagerManages(Display* dpy, std::chrono::milliseconds timeout) {
  const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    XSetWindowAttributes attrs{};
    // A window with override_redirect set would bypass the window manager, and the probe would
    // prove nothing.
    attrs.override_redirect = False;
    const Window probe = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect, &attrs);
    XMapWindow(dpy, probe);
    XSync(dpy, False);
    // Each probe gets 300 ms, so a 15-second timeout allows about 50 attempts. The outer deadline
    // is checked only between probes, so the last one may run past it.
    const bool managed = WaitFor(
        [&] {
          Atom type = 0;
          int format = 0;
          unsigned long n = 0, after = 0;
          unsigned char* data = nullptr;
          XGetWindowProperty(dpy, probe, wmState, 0, 2, False, AnyPropertyType, &type, &format, &n,
                             &after, &data);
          if (data) XFree(data);
          // The server reports type None when the property does not exist; the value of WM_STATE
          // does not matter here.
          return type != None;
        },
        std::chrono::milliseconds(300));
    XDestroyWindow(dpy, probe);
    XSync(dpy, False);
    if (managed) return true;
  }
  return false;
}

// Where a child's output goes: a log file when given, else nowhere (or the test's own output
// when KELVORA_TEST_VERBOSE is set). Closed when it goes out of scope.
struct OutputFd {
  // Stays -1 when no file is opened, and the destructor then closes nothing.
  int fd = -1;
  explicit OutputFd(const std::string& logFile) {
    if (!logFile.empty()) {
      fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    } else if (!std::getenv("KELVORA_TEST_VERBOSE")) {
      fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
  }
  ~OutputFd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

// The condition is tested at least once, even with a zero timeout, and once more after the
// deadline has passed. It can run many times, so it must tolerate being repeated.
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    if (cond()) return true;
    if (Clock::now() >= end) return cond();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool XvfbServer::Available() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    // For "/usr/bin:/bin" the first entry ends at 8 and the next starts at 9 and ends at 13. The
    // start then becomes 14, past the length, and the loop stops.
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string file = dirs.substr(start, end - start) + "/Xvfb";
    if (access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// ok_ is set only after every requested step has succeeded. After a failure, error_ holds the
// reason and the destructor still stops whatever was started.
XvfbServer::XvfbServer(const XvfbOptions& options) : timeout_(options.startTimeout) {
  if (!StartServer(options)) return;
  if (options.windowManager && !StartWindowManager()) return;
  ok_ = true;
}

XvfbServer::~XvfbServer() {
  StopWindowManager();
  if (serverPid_ > 0) StopProcess(serverPid_);
}

bool XvfbServer::StartServer(const XvfbOptions& options) {
  if (!Available()) {
    error_ = "Xvfb not found on PATH";
    return false;
  }
  int fds[2];
  // Close-on-exec keeps the pipe from leaking into other programs. Xvfb needs the write end, so
  // that descriptor is handed to SpawnProcess separately.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) +
                             "x" + std::to_string(options.depth);
  OutputFd output("");
  serverPid_ = SpawnProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                             "-nolisten", "tcp", "-noreset"},
                            {}, fds[1], output.fd);
  // The parent must drop its write end, or read() would never see end of file when Xvfb exits
  // early.
  close(fds[1]);
  if (serverPid_ < 0) {
    close(fds[0]);
    error_ = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  // The server writes its display number and a newline once it listens.
  std::string number;
  const auto end = Clock::now() + timeout_;
  // The number may arrive in pieces, and only the newline shows that it is complete: "9" followed
  // by "9\n" means display 99, not 9.
  while (number.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the remaining time is worked
    // out again.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;  // the server exited
    number.append(buf, static_cast<std::size_t>(n));
  }
  // From here on only the collected text matters; the read end is closed on success and failure
  // alike.
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error_ = "Xvfb did not report a display number";
    return false;
  }
  // atoi stops at the newline, so "99\n" gives 99 and the name ":99".
  displayNumber_ = std::atoi(number.c_str());
  displayName_ = ":" + std::to_string(displayNumber_);
  // Wait until it accepts a client.
  const bool up = WaitFor(
      [&] {
        Display* d = XOpenDisplay(displayName_.c_str());
        if (!d) return false;
        XCloseDisplay(d);
        return true;
      },
      timeout_);
  if (!up) error_ = "Xvfb on " + displayName_ + " does not accept connections";
  return up;
}

bool XvfbServer::StartWindowManager() {
  // Calling this again while openbox is running changes nothing.
  if (wmPid_ > 0) return true;
  if (serverPid_ <= 0) return false;
  wmPid_ = Spawn({"openbox", "--sm-disable"});
  if (wmPid_ < 0 || !WaitForWindowManager(timeout_)) {
    error_ = "openbox did not start on " + displayName_;
    // Also covers a window manager that runs but never became ready, so a failed start leaves no
    // process behind.
    StopWindowManager();
    return false;
  }
  return true;
}

bool XvfbServer::WaitForWindowManager(std::chrono::milliseconds timeout) {
  Display* d = XOpenDisplay(displayName_.c_str());
  if (!d) return false;
  const bool ok = WaitFor(
      [&] {
        int status = 0;
        // waitpid also reaps the child, after which its pid may be reused. Setting wmPid_ to -1
        // prevents a later signal to a stranger, and returning true ends the polling early; the
        // check on wmPid_ below turns that into a failure.
        if (waitpid(wmPid_, &status, WNOHANG) == wmPid_) {
          wmPid_ = -1;  // it exited
          return true;
        }
        return WindowManagerAnnounced(d);
      },
      timeout);
  // The announcement and the probe each get the full timeout, so the two together can take about
  // twice as long.
  const bool ready = ok && wmPid_ > 0 && WindowManagerManages(d, timeout);
  XCloseDisplay(d);
  return ready;
}

bool XvfbServer::StopWindowManager() {
  if (wmPid_ <= 0) return true;
  StopProcess(wmPid_);
  wmPid_ = -1;
  // Its check window goes with it.
  Display* d = XOpenDisplay(displayName_.c_str());
  // When no connection can be opened there is nothing left to watch, and the window manager counts
  // as gone.
  if (!d) return true;
  const bool gone = WaitFor([&] { return !WindowManagerAnnounced(d); }, timeout_);
  XCloseDisplay(d);
  return gone;
}

void XvfbServer::Kill() {
  // Both children get a grace period of 200 ms instead of the default five seconds. Resetting the
  // pids keeps the destructor from stopping them a second time.
  if (wmPid_ > 0) StopProcess(wmPid_, std::chrono::milliseconds(200));
  wmPid_ = -1;
  if (serverPid_ > 0) StopProcess(serverPid_, std::chrono::milliseconds(200));
  serverPid_ = -1;
  ok_ = false;
}

pid_t XvfbServer::Spawn(const std::vector<std::string>& argv,
                        const std::vector<std::string>& extraEnv,
                        const std::string& logFile) const {
  std::vector<std::string> env = {"DISPLAY=" + displayName_};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  // The parent's descriptor is closed on return, after the child has been started.
  OutputFd output(logFile);
  return SpawnProcess(argv, env, -1, output.fd);
}

int XvfbServer::Run(const std::vector<std::string>& argv) const {
  const pid_t pid = Spawn(argv);
  if (pid < 0) return -1;
  int status = 0;
  // This wait has no time limit, so a program that never ends blocks the test. Death by a signal
  // gives -1, like a failed start.
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool XvfbServer::Screenshot(const std::string& pngPath) const {
  return Run({"import", "-display", displayName_, "-window", "root", pngPath}) == 0 &&
         access(pngPath.c_str(), R_OK) == 0;
}

void XvfbServer::StopProcess(pid_t pid, std::chrono::milliseconds timeout) {
  // The qualified name reaches the namespace function; an unqualified call would find this member
  // and recurse.
  testing::StopProcess(pid, timeout);
}

ScopedDisplayEnv::ScopedDisplayEnv(const std::string& display) {
  // The old value is copied before setenv, which may invalidate the pointer from getenv. had_
  // keeps an unset DISPLAY apart from an empty one, so the destructor can restore either.
  if (const char* old = std::getenv("DISPLAY")) {
    had_ = true;
    old_ = old;
  }
  setenv("DISPLAY", display.c_str(), 1);
}

ScopedDisplayEnv::~ScopedDisplayEnv() {
  if (had_) {
    setenv("DISPLAY", old_.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace kelvora::testing
