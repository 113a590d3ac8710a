#include <cstdio>

#include "platform/native/NativeWayland.h"
#include "platform/sound/LinuxSystem.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/wayland/portal/PortalBackend.h"

namespace kelvora {

namespace {

class WaylandNativeDesktop final : public NativeDesktop {
 public:
  explicit WaylandNativeDesktop(std::unique_ptr<PortalBackend> backend)
      : desktop_(std::move(backend)) {}

  Platform AsPlatform() override {
    Platform platform = desktop_.AsPlatform();
    platform.system = &system_;
    return platform;
  }
  const char* ToolkitDisplay() const override { return "wayland"; }
  OwnWindowRules OwnWindow() const override {
    return {.alwaysOnTop = false, .tray = false, .frameKnownBeforeShown = false};
  }
  void UseToolkitButtons(std::function<bool(MouseButton)> held) override {
    desktop_.SetToolkitButtons(std::move(held));
  }

 private:
  WaylandDesktop desktop_;
  LinuxSystem system_;
};

}  // namespace

std::unique_ptr<NativeDesktop> OpenWaylandDesktop(std::string& error) {
  std::string why;
  auto backend = PortalBackend::Open(why);
  if (!backend) {
    error = "cannot share the screen of this Wayland session (" + why +
            "): start it with KELVORA_DESKTOP=x11 to use XWayland instead";
    return nullptr;
  }
  return std::make_unique<WaylandNativeDesktop>(std::move(backend));
}

}  // namespace kelvora
