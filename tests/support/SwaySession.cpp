#include "tests/support/SwaySession.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/XvfbServer.h"

namespace kelvora::testing {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

bool Root() {
  return ::geteuid() == 0;
}

// A folder the session's user owns (mode 0700).
bool MakeUserFolder(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return false;
  if (Root() && ::chown(path.c_str(), kUser, kGroup) != 0) return false;
  return ::chmod(path.c_str(), 0700) == 0;
}

// The Wayland socket sway made in the runtime folder, empty while there is none.
std::string FindSocket(const std::string& runtime) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(runtime, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos &&
        entry.is_socket(error))
      return entry.path().string();
  }
  return "";
}

std::string FindIpcSocket(const std::string& runtime) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(runtime, error)) {
    if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) return entry.path().string();
  }
  return "";
}

}  // namespace

bool SwaySession::Available() {
  return ::access("/usr/bin/sway", X_OK) == 0 && ::access("/usr/bin/dbus-daemon", X_OK) == 0 &&
         (!Root() || ::access("/usr/bin/setpriv", X_OK) == 0);
}

SwaySession::SwaySession(const SwayOptions& options) {
  ok_ = Start(options);
  if (!ok_) {
    if (swayPid_ > 0) StopProcess(swayPid_);
    if (busPid_ > 0) StopProcess(busPid_);
    swayPid_ = busPid_ = -1;
  }
}

SwaySession::~SwaySession() {
  if (swayPid_ > 0) StopProcess(swayPid_);
  if (busPid_ > 0) StopProcess(busPid_);
}

bool SwaySession::Start(const SwayOptions& options) {
  if (!Available()) {
    error_ = "sway, dbus-daemon or setpriv is not installed";
    return false;
  }
  // The session's folder is the user's; the runtime folder inside it as XDG wants it (0700).
  if (!dir_.Ok() || (Root() && ::chown(dir_.Path().c_str(), kUser, kGroup) != 0) ||
      !MakeUserFolder(dir_.Path("run")) || !MakeUserFolder(dir_.Path("home"))) {
    error_ = "no folder for the session";
    return false;
  }
  runtime_ = dir_.Path("run");
  bus_ = runtime_ + "/bus";

  busPid_ = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--nosyslog",
                   "--address=unix:path=" + bus_},
                  {}, dir_.Path("dbus.log"));
  if (busPid_ <= 0 || !WaitFor([&] { return fs::exists(bus_); }, options.startTimeout)) {
    error_ = "the session bus did not start";
    return false;
  }

  std::ostringstream config;
  config << "xwayland disable\n"
         << "output HEADLESS-1 mode " << options.width << "x" << options.height << " position 0 0\n"
         << "default_border none\n"
         << "default_floating_border none\n"
         << "focus_follows_mouse no\n"
         << options.config << "\n";
  const std::string configFile = dir_.Path("config");
  WriteText(configFile, config.str());
  ::chmod(configFile.c_str(), 0644);
  swayPid_ = Spawn({"sway", "-c", configFile},
                   {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                    "WLR_HEADLESS_OUTPUTS=1", "WAYLAND_DISPLAY="},
                   dir_.Path("sway.log"));
  if (swayPid_ <= 0 ||
      !WaitFor([&] { return !(socket_ = FindSocket(runtime_)).empty(); }, options.startTimeout)) {
    error_ = "sway did not start:\n" + Log();
    return false;
  }
  // Up once it answers on its own socket with the output in place.
  if (!WaitFor(
          [&] {
            return Swaymsg({"-t", "get_outputs"}).find("HEADLESS-1") != std::string::npos;
          },
          options.startTimeout)) {
    error_ = "sway shows no output:\n" + Log();
    return false;
  }
  return true;
}

std::string SwaySession::UserFolder(const std::string& name) const {
  const std::string path = dir_.Path("home/" + name);
  MakeUserFolder(path);
  return path;
}

std::vector<std::string> SwaySession::ClientEnv() const {
  return {"XDG_RUNTIME_DIR=" + runtime_,
          "WAYLAND_DISPLAY=" + fs::path(socket_).filename().string(),
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus_,
          "HOME=" + dir_.Path("home"),
          "XDG_SESSION_TYPE=wayland",
          "XDG_CURRENT_DESKTOP=sway",
          "DISPLAY=",
          "SWAYSOCK=" + FindIpcSocket(runtime_)};
}

std::vector<std::string> SwaySession::AsUser(const std::vector<std::string>& argv) const {
  if (!Root()) return argv;
  std::vector<std::string> as = {
      "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig", "KILL", "--"};
  as.insert(as.end(), argv.begin(), argv.end());
  return as;
}

pid_t SwaySession::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& logFile) const {
  std::vector<std::string> all = ClientEnv();
  all.insert(all.end(), env.begin(), env.end());
  const char* verbose = std::getenv("KELVORA_TEST_VERBOSE");
  const int out = !logFile.empty()
                      ? ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)
                  : verbose ? -1
                            : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = SpawnProcess(AsUser(argv), all, -1, out);
  if (out >= 0) ::close(out);
  return pid;
}

int SwaySession::Run(const std::vector<std::string>& argv, std::string* output,
                     std::chrono::milliseconds timeout) const {
  std::vector<std::string> env = ClientEnv();
  Child child(AsUser(argv), env);
  if (!child.Started()) return -1;
  return child.Finish(output, timeout);
}

std::string SwaySession::Swaymsg(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {"swaymsg", "-r"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out;
  return Run(argv, &out, std::chrono::seconds(10)) == 0 ? out : "";
}

bool SwaySession::Screenshot(const std::string& pngPath) const {
  const std::string shot = dir_.Path("home/shot.png");
  std::error_code error;
  fs::remove(shot, error);
  if (Run({"grim", shot}) != 0) return false;
  fs::copy_file(shot, pngPath, fs::copy_options::overwrite_existing, error);
  return !error;
}

void SwaySession::Kill() {
  if (swayPid_ > 0) {
    ::kill(swayPid_, SIGKILL);
    StopProcess(swayPid_);
  }
  swayPid_ = -1;
  ok_ = false;
}

std::string SwaySession::Log() const {
  std::ifstream in(dir_.Path("sway.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string tail;
  for (std::size_t i = lines.size() > 15 ? lines.size() - 15 : 0; i < lines.size(); ++i)
    tail += lines[i] + "\n";
  return tail;
}

}  // namespace kelvora::testing
