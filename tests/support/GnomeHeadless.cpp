#include "tests/support/GnomeHeadless.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/XvfbServer.h"

namespace kelvora::testing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPrograms[] = {"/usr/bin/dbus-daemon",
                                     "/usr/bin/pipewire",
                                     "/usr/bin/wireplumber",
                                     "/usr/bin/mutter",
                                     "/usr/libexec/xdg-desktop-portal",
                                     "/usr/libexec/xdg-desktop-portal-gnome"};

bool SocketThere(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Ends a part and whatever it started in its process group: SIGTERM to the group, the part
// reaped, then SIGKILL to what is left of the group.
void StopGroup(pid_t pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  StopProcess(pid, 3s);
  ::kill(-pid, SIGKILL);
}

}  // namespace

bool GnomeHeadless::Available(std::string* missing) {
  std::string none;
  for (const char* program : kPrograms)
    if (::access(program, X_OK) != 0) none += (none.empty() ? "" : ", ") + std::string(program);
  if (missing) *missing = none;
  return none.empty();
}

GnomeHeadless::GnomeHeadless(const GnomeHeadlessOptions& options)
    : logDir_(options.logDir),
      width_(options.width),
      height_(options.height),
      timeout_(options.timeout) {
  if (!runtime_.Ok() || ::chmod(RuntimeDir().c_str(), 0700) != 0) {
    error_ = "no runtime folder";
    return;
  }
  if (logDir_.empty()) logDir_ = RuntimeDir();
  if (logDir_.back() != '/') logDir_ += '/';
  std::error_code ignored;
  for (const char* dir : {"config", "data", "cache", "state"})
    fs::create_directories(runtime_.File(dir), ignored);
  fs::create_directories(logDir_, ignored);

  const std::string busSocket = runtime_.File("bus");
  if (!Start("dbus-daemon",
             {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
              "--address=unix:path=" + busSocket},
             [&] { return SocketThere(busSocket); }))
    return;
  bus_ = std::make_unique<SessionBus>(BusAddress());
  if (!bus_->Ok()) {
    error_ = bus_->Error();
    return;
  }
  const auto owned = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (!bus_->HasOwner(name)) return false;
    return true;
  };
  const std::string pipewireSocket = runtime_.File("pipewire-0");
  if (!Start("pipewire", {"pipewire"}, [&] { return SocketThere(pipewireSocket); }) ||
      !Start("wireplumber", {"wireplumber"}, [] { return true; }) ||
      !Start("mutter",
             {"mutter", "--headless", "--virtual-monitor",
              std::to_string(width_) + "x" + std::to_string(height_), "--wayland", "--no-x11",
              "--wayland-display=" + display_},
             [&] {
               return SocketThere(runtime_.File(display_)) &&
                      owned({"org.gnome.Mutter.RemoteDesktop", "org.gnome.Mutter.ScreenCast"});
             }))
    return;
  if (options.portals &&
      (!Start("xdg-desktop-portal-gnome", {"/usr/libexec/xdg-desktop-portal-gnome"},
              [&] { return owned({"org.freedesktop.impl.portal.desktop.gnome"}); }) ||
       !Start("xdg-desktop-portal", {"/usr/libexec/xdg-desktop-portal"},
              [&] { return owned({"org.freedesktop.portal.Desktop"}); })))
    return;
  ok_ = true;
}

GnomeHeadless::~GnomeHeadless() {
  StopAll();
}

void GnomeHeadless::StopAll() {
  // The test's connection first, so that no call of its waits on a part being stopped.
  bus_.reset();
  for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) StopGroup(part->pid);
  parts_.clear();
}

std::string GnomeHeadless::BusAddress() const {
  return "unix:path=" + runtime_.File("bus");
}

std::vector<std::string> GnomeHeadless::Env() const {
  return {"XDG_RUNTIME_DIR=" + RuntimeDir(), "DBUS_SESSION_BUS_ADDRESS=" + BusAddress(),
          "WAYLAND_DISPLAY=" + display_,
          // No X display, and nothing of a desktop the test may run in: every program here is
          // a client of this session alone.
          "DISPLAY", "WAYLAND_SOCKET", "GDK_BACKEND", "PIPEWIRE_REMOTE", "PIPEWIRE_RUNTIME_DIR",
          "KELVORA_DESKTOP", "XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME",
          "XDG_CONFIG_HOME=" + runtime_.File("config"), "XDG_DATA_HOME=" + runtime_.File("data"),
          "XDG_CACHE_HOME=" + runtime_.File("cache"), "XDG_STATE_HOME=" + runtime_.File("state"),
          // Settings in memory (no dconf service) and local files only (no gvfs daemons): the
          // bus starts nothing the session does not stop.
          "GSETTINGS_BACKEND=memory", "GIO_USE_VFS=local", "NO_AT_BRIDGE=1"};
}

pid_t GnomeHeadless::Spawn(const std::vector<std::string>& argv,
                           const std::vector<std::string>& extraEnv,
                           const std::string& logFile) const {
  std::vector<std::string> env = Env();
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  const int out = ::open(logFile.empty() ? "/dev/null" : logFile.c_str(),
                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = SpawnProcess(argv, env, -1, out);
  if (out >= 0) ::close(out);
  return pid;
}

bool GnomeHeadless::Start(const std::string& name, const std::vector<std::string>& argv,
                          const std::function<bool()>& ready) {
  const pid_t pid = Spawn(argv, {}, LogFile(name));
  if (pid <= 0) {
    error_ = name + " did not start";
    return false;
  }
  parts_.push_back({name, pid});
  if (WaitFor([&] { return !Running(name) || ready(); }, timeout_) && Running(name)) return true;
  error_ = name + (Running(name) ? " did not come up in time" : " ended at its start") +
           "; it wrote:\n" + LogTail(name);
  return false;
}

int GnomeHeadless::ConnectPipeWire() const {
  const std::string path = runtime_.File("pipewire-0");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

pid_t GnomeHeadless::Pid(const std::string& part) const {
  for (const Part& p : parts_)
    if (p.name == part) return p.pid;
  return -1;
}

bool GnomeHeadless::Running(const std::string& part) {
  for (Part& p : parts_) {
    if (p.name != part || p.pid <= 0) continue;
    int status = 0;
    if (::waitpid(p.pid, &status, WNOHANG) != p.pid) return true;
    ::kill(-p.pid, SIGKILL);  // what it started goes with it
    p.pid = -1;
  }
  return false;
}

bool GnomeHeadless::Stop(const std::string& part) {
  for (Part& p : parts_) {
    if (p.name != part || p.pid <= 0) continue;
    StopGroup(p.pid);
    p.pid = -1;
    return true;
  }
  return false;
}

std::string GnomeHeadless::LogFile(const std::string& part) const {
  return logDir_ + part + ".log";
}

std::string GnomeHeadless::LogTail(const std::string& part, std::size_t lines) const {
  std::ifstream in(LogFile(part));
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string tail;
  for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    tail += "  " + all[i] + "\n";
  return tail;
}

}  // namespace kelvora::testing
