#include <cstdlib>

#include "platform/native/NativeWayland.h"
#include "platform/wayland/wlr/WlrBackend.h"

namespace kelvora {

std::unique_ptr<WaylandBackend> OpenWlrDesktopBackend(std::string& why) {
  // The compositor's socket is named in the runtime folder (or by a whole path); without one
  // there is nothing to reach, and the Wayland library would say so on the standard error.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if ((!runtime || !*runtime) && !(display && display[0] == '/')) {
    why = "no runtime folder (XDG_RUNTIME_DIR) to reach the compositor in";
    return nullptr;
  }
  return OpenWlrBackend(why);
}

}  // namespace kelvora
