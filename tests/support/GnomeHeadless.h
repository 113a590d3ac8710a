#pragma once
// A headless GNOME desktop of the test's own: a private session bus (dbus-daemon), PipeWire
// with WirePlumber, mutter as a headless Wayland compositor with one virtual monitor, and the
// desktop portal with its GNOME backend, all on a private XDG_RUNTIME_DIR. Each part is a
// child process in a process group of its own, stopped with that group (so nothing it started
// stays) when the object goes, in the reverse order of their start. Library
// `kelvora_test_gnome`.
//
//   kelvora::testing::GnomeHeadless gnome({.width = 1600, .height = 1200});
//   ASSERT_TRUE(gnome.Ok()) << gnome.Error();
//   gnome.Spawn({"chromium", "--ozone-platform=wayland", url});
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SessionBus.h"
#include "tests/support/TempDir.h"

namespace kelvora::testing {

struct GnomeHeadlessOptions {
  int width = 1600;
  int height = 1200;
  // xdg-desktop-portal and xdg-desktop-portal-gnome (the remote desktop and screen cast a
  // program asks the user for).
  bool portals = true;
  // Where each part's output goes (<dir>/<part>.log); the runtime folder when empty.
  std::string logDir{};
  // How long each part may take to come up.
  std::chrono::milliseconds timeout{20000};
};

class GnomeHeadless {
 public:
  explicit GnomeHeadless(const GnomeHeadlessOptions& options = {});
  ~GnomeHeadless();
  GnomeHeadless(const GnomeHeadless&) = delete;
  GnomeHeadless& operator=(const GnomeHeadless&) = delete;

  // Whether every program is installed; missing names those that are not.
  static bool Available(std::string* missing = nullptr);

  bool Ok() const { return ok_; }
  // Why it did not come up: the part, and the last lines it wrote.
  const std::string& Error() const { return error_; }

  const std::string& RuntimeDir() const { return runtime_.Path(); }
  std::string BusAddress() const;
  const std::string& WaylandDisplay() const { return display_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The environment of a program on this desktop ("NAME=value"; DISPLAY, GDK_BACKEND, the
  // PipeWire remote and KELVORA_DESKTOP of a desktop the test runs in removed): the
  // runtime folder, the bus, the Wayland display, XDG_CURRENT_DESKTOP=GNOME, folders of
  // the session's own for configuration, data and caches, GSettings in memory.
  std::vector<std::string> Env() const;
  // Starts a program on this desktop with extra "NAME=value" entries; its output goes to
  // logFile (nowhere when empty). Its pid, or -1; the caller stops it (StopProcess).
  pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
              const std::string& logFile = "") const;

  // The test's own connection to the session bus.
  SessionBus& Bus() { return *bus_; }
  // A new connection to the session's PipeWire daemon (a socket the caller owns), or -1.
  int ConnectPipeWire() const;
  // The pid of a part ("dbus-daemon", "pipewire", "wireplumber", "mutter",
  // "xdg-desktop-portal-gnome", "xdg-desktop-portal"), or -1.
  pid_t Pid(const std::string& part) const;
  // Whether that part still runs (reaps it when it has ended).
  bool Running(const std::string& part);
  // Ends a part and what it started (a desktop part going away mid-session); true when it
  // ran.
  bool Stop(const std::string& part);
  // What a part wrote, its last lines.
  std::string LogTail(const std::string& part, std::size_t lines = 8) const;

 private:
  struct Part {
    std::string name;
    pid_t pid = -1;
  };
  bool Start(const std::string& name, const std::vector<std::string>& argv,
             const std::function<bool()>& ready);
  std::string LogFile(const std::string& part) const;
  void StopAll();

  TempDir runtime_{"kelvora-gnome"};
  std::string logDir_;
  std::string display_ = "wayland-kelvora";
  int width_;
  int height_;
  std::chrono::milliseconds timeout_;
  std::vector<Part> parts_;
  std::unique_ptr<SessionBus> bus_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace kelvora::testing
