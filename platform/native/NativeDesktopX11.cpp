#include <cstdlib>
#include <cstring>

#include "platform/native/NativeDesktop.h"
#include "platform/native/NativeWayland.h"
#include "platform/sound/LinuxSystem.h"
#include "platform/x11/X11Desktop.h"

namespace kelvora {

namespace {

class X11NativeDesktop final : public NativeDesktop {
 public:
  explicit X11NativeDesktop(std::unique_ptr<X11Desktop> desktop) : desktop_(std::move(desktop)) {}

  Platform AsPlatform() override {
    Platform platform = desktop_->AsPlatform();
    platform.system = &system_;
    return platform;
  }
  const char* ToolkitDisplay() const override { return "x11"; }

 private:
  std::unique_ptr<X11Desktop> desktop_;
  LinuxSystem system_;
};

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The desktop asked for by KELVORA_DESKTOP ("x11", "wayland"), else Wayland in a Wayland
// session (WAYLAND_DISPLAY set), else X11.
bool WaylandWanted(std::string& error) {
  const char* asked = std::getenv("KELVORA_DESKTOP");
  if (asked && *asked) {
    if (std::strcmp(asked, "wayland") == 0) return true;
    if (std::strcmp(asked, "x11") != 0)
      error = std::string("KELVORA_DESKTOP=\"") + asked + "\" is neither x11 nor wayland";
    return false;
  }
  return Set("WAYLAND_DISPLAY");
}

}  // namespace

std::unique_ptr<NativeDesktop> NativeDesktop::Open(std::string& error) {
  error.clear();
  const bool wayland = WaylandWanted(error);
  if (!error.empty()) return nullptr;
  if (wayland) return OpenWaylandDesktop(error);
  if (!Set("DISPLAY")) {
    // A Wayland session's X server (XWayland) is reached through DISPLAY.
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (session && std::strcmp(session, "wayland") == 0) {
      error =
          "needs an X11 display or a Wayland compositor; this Wayland session has neither "
          "DISPLAY nor WAYLAND_DISPLAY set";
      return nullptr;
    }
  }
  auto desktop = X11Desktop::Open(nullptr);
  if (!desktop) {
    const char* display = std::getenv("DISPLAY");
    error =
        std::string("no X display: cannot connect to DISPLAY=\"") + (display ? display : "") + "\"";
    return nullptr;
  }
  return std::make_unique<X11NativeDesktop>(std::move(desktop));
}

std::unique_ptr<SystemService> MakeNativeSystem() {
  return std::make_unique<LinuxSystem>();
}

void UseCallersConsole() {}

void PrepareToolkitForDesktop(const NativeDesktop& desktop) {
  // The toolkit draws on the desktop the program reads and drives: the X display, or the
  // Wayland compositor natively.
  setenv("GDK_BACKEND", desktop.ToolkitDisplay(), 1);
  // Nothing here draws with OpenGL. Left on, GDK opens the system's GL driver at start to
  // choose visuals (on a machine without a GPU, Mesa with LLVM: some 50 MB resident). A
  // setting of the user's own is kept.
  setenv("GDK_GL", "disable", 0);
}

}  // namespace kelvora
