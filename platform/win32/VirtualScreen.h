#pragma once
// Where Kelvora's screen lies on Windows' virtual screen, and the arithmetic between the two.
// Kelvora's (0, 0) is the virtual screen's top-left corner (see Win32Desktop.h).
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace kelvora::win32 {

struct VirtualScreen {
  std::int32_t left = 0;  // Windows' coordinates of the top-left corner (negative with a
  std::int32_t top = 0;   // monitor left of or above the primary one)
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The monitors' rectangles now, in Windows' coordinates (EnumDisplayMonitors).
std::vector<Rect> WindowsMonitorRects();

// The bounding box of the monitors, which is the virtual screen as Windows defines it; with
// none listed, the virtual screen GetSystemMetrics tells (all zero without an interactive
// desktop).
VirtualScreen VirtualScreenOf(const std::vector<Rect>& monitors);

// The virtual screen now: the monitors' bounding box. One EnumDisplayMonitors rather than the
// four GetSystemMetrics of SM_*VIRTUALSCREEN: under Wine each of those checks whether the
// display devices changed (three round trips to the Wine server), and the virtual screen is
// asked for by every window rectangle, point, capture and cursor position.
VirtualScreen CurrentVirtualScreen();

// The absolute input value (0..65535 across the virtual screen) that lands on pixel `offset`
// of `extent` pixels. Windows maps a value v to pixel floor(v * extent / 65536): the value for
// the pixel's middle lands on it, whatever the extent (up to 32768 pixels); offsets outside
// the screen go to its edge.
inline std::int32_t AbsoluteInputValue(std::int32_t offset, std::int32_t extent) {
  if (extent <= 0 || offset <= 0) return 0;
  if (offset >= extent) offset = extent - 1;
  const std::int64_t value = (std::int64_t{offset} * 2 + 1) * 65536 / (std::int64_t{extent} * 2);
  return static_cast<std::int32_t>(value > 65535 ? 65535 : value);
}

}  // namespace kelvora::win32
