#include <cstdlib>
#include <cstring>

#include "platform/native/NativeDesktop.h"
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

 private:
  std::unique_ptr<X11Desktop> desktop_;
  LinuxSystem system_;
};

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::unique_ptr<NativeDesktop> NativeDesktop::Open(std::string& error) {
  if (!Set("DISPLAY")) {
    // A Wayland session lets no program read or drive other windows; its X server (XWayland)
    // does, and it is reached through DISPLAY.
    const char* session = std::getenv("XDG_SESSION_TYPE");
    if (Set("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0)) {
      error =
          "needs an X11 display; this is a Wayland session without one: start it with DISPLAY "
          "set (XWayland) or in an X11 session";
      return nullptr;
    }
  }
  auto desktop = X11Desktop::Open(nullptr);
  if (!desktop) {
    const char* display = std::getenv("DISPLAY");
    error = std::string("no X display: cannot connect to DISPLAY=\"") + (display ? display : "") +
            "\"";
    return nullptr;
  }
  return std::make_unique<X11NativeDesktop>(std::move(desktop));
}

std::unique_ptr<SystemService> MakeNativeSystem() { return std::make_unique<LinuxSystem>(); }

void UseCallersConsole() {}

void PrepareToolkitForDesktop() {
  // The program reads and drives an X desktop; the toolkit must use the same one.
  setenv("GDK_BACKEND", "x11", 1);
  // Nothing here draws with OpenGL. Left on, GDK opens the system's GL driver at start to
  // choose visuals (on a machine without a GPU, Mesa with LLVM: some 50 MB resident). A
  // setting of the user's own is kept.
  setenv("GDK_GL", "disable", 0);
}

}  // namespace kelvora
