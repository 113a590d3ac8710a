#pragma once
// One virtual pointer for the program's life (zwlr_virtual_pointer_v1), tied to the captured
// output where the compositor allows (version 2), so that absolute motion in the output's own
// pixels lands there whatever the other outputs are.
#include <cstdint>

#include "platform/Types.h"
#include "platform/wayland/wlr/WlrConnection.h"

namespace kelvora::wlr {

class WlrPointer {
 public:
  explicit WlrPointer(WlrConnection& connection);
  bool Ok() const { return pointer_ != nullptr; }
  // Moves the pointer to (x, y) of an output of width x height pixels (clamped into it).
  bool MoveTo(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  bool Button(MouseButton button, bool down);

 private:
  WlrConnection& connection_;
  WlPtr<zwlr_virtual_pointer_v1> pointer_;
};

// Milliseconds of the monotonic clock, as input events carry them.
std::uint32_t EventTime();

}  // namespace kelvora::wlr
