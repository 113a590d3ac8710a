#include "platform/native/NativeWayland.h"
#include "platform/wayland/wlr/WlrBackend.h"

namespace kelvora {

std::unique_ptr<WaylandBackend> OpenWlrDesktopBackend(std::string& why) {
  return OpenWlrBackend(why);
}

}  // namespace kelvora
