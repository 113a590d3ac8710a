#include "platform/native/NativeWayland.h"

namespace kelvora {

std::unique_ptr<NativeDesktop> OpenWaylandDesktop(std::string& error) {
  error =
      "this build has no Wayland desktop (it was made without libpipewire): start it with "
      "KELVORA_DESKTOP=x11 (XWayland) or in an X11 session";
  return nullptr;
}

}  // namespace kelvora
