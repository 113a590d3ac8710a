// The monitors' rectangles (EnumDisplayMonitors), in Kelvora's screen coordinates: one look at
// the monitors gives both the rectangles and the virtual screen they make.
#include <vector>

#include "platform/win32/VirtualScreen.h"
#include "platform/win32/Win32Screen.h"

namespace kelvora::win32 {

std::vector<Rect> Win32Screen::Monitors() {
  const std::vector<Rect> found = WindowsMonitorRects();
  if (found.empty()) return ScreenService::Monitors();
  const VirtualScreen screen = VirtualScreenOf(found);
  std::vector<Rect> out;
  out.reserve(found.size());
  for (const Rect& r : found)
    out.push_back(Rect{r.left - screen.left, r.top - screen.top, r.right - screen.left,
                       r.bottom - screen.top});
  return out;
}

}  // namespace kelvora::win32
