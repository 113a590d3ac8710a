#include "platform/native/NativeWayland.h"

namespace kelvora {

std::unique_ptr<WaylandBackend> OpenWlrDesktopBackend(std::string& why) {
  why = "built without the wlroots compositors' protocols";
  return nullptr;
}

}  // namespace kelvora
