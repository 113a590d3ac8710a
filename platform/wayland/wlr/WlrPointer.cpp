#include "platform/wayland/wlr/WlrPointer.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <chrono>

namespace kelvora::wlr {

std::uint32_t EventTime() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

WlrPointer::WlrPointer(WlrConnection& connection) : connection_(connection) {
  zwlr_virtual_pointer_manager_v1* manager = connection.Pointers();
  if (!manager || !connection.Seat()) return;
  if (zwlr_virtual_pointer_manager_v1_get_version(manager) >=
      ZWLR_VIRTUAL_POINTER_MANAGER_V1_CREATE_VIRTUAL_POINTER_WITH_OUTPUT_SINCE_VERSION) {
    pointer_.reset(zwlr_virtual_pointer_manager_v1_create_virtual_pointer_with_output(
        manager, connection.Seat(), connection.Output()));
  } else {
    pointer_.reset(
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, connection.Seat()));
  }
}

bool WlrPointer::MoveTo(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (!pointer_ || width <= 0 || height <= 0 || !connection_.Alive()) return false;
  zwlr_virtual_pointer_v1_motion_absolute(
      pointer_.get(), EventTime(), static_cast<std::uint32_t>(std::clamp(x, 0, width - 1)),
      static_cast<std::uint32_t>(std::clamp(y, 0, height - 1)), static_cast<std::uint32_t>(width),
      static_cast<std::uint32_t>(height));
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  return connection_.Pump();
}

bool WlrPointer::Button(MouseButton button, bool down) {
  if (!pointer_ || !connection_.Alive()) return false;
  zwlr_virtual_pointer_v1_button(
      pointer_.get(), EventTime(), button == MouseButton::Left ? BTN_LEFT : BTN_RIGHT,
      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  return connection_.Pump();
}

}  // namespace kelvora::wlr
