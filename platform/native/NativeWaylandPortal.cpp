#include <cstdio>

#include "platform/native/NativeWayland.h"
#include "platform/sound/LinuxSystem.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/wayland/portal/PortalBackend.h"

namespace kelvora {

namespace {

class WaylandNativeDesktop final : public NativeDesktop {
 public:
  explicit WaylandNativeDesktop(std::unique_ptr<WaylandBackend> backend)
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
  // A compositor of the wlroots kind is driven through its own protocols: it has no remote
  // desktop portal, and nothing to ask the user. Any other is asked through the portal.
  std::string compositor;
  if (auto wlr = OpenWlrDesktopBackend(compositor)) {
    std::fprintf(stderr, "kelvora: the screen and input through the compositor's own protocols\n");
    return std::make_unique<WaylandNativeDesktop>(std::move(wlr));
  }
  std::string why;
  auto backend = PortalBackend::Open(why);
  if (!backend) {
    error = "cannot share the screen of this Wayland session (" + why + "; " + compositor +
            "): start it with KELVORA_DESKTOP=x11 to use XWayland instead";
    return nullptr;
  }
  return std::make_unique<WaylandNativeDesktop>(std::move(backend));
}

}  // namespace kelvora
