// The monitors' rectangles (EnumDisplayMonitors), in Kelvora's screen coordinates.
#include <vector>

#include "platform/win32/VirtualScreen.h"
#include "platform/win32/Win32Screen.h"

namespace kelvora::win32 {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<RECT>*>(list)->push_back(info.rcMonitor);
  return TRUE;
}

}  // namespace

std::vector<Rect> Win32Screen::Monitors() {
  std::vector<RECT> found;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&found));
  if (found.empty()) return ScreenService::Monitors();
  const VirtualScreen screen = CurrentVirtualScreen();
  std::vector<Rect> out;
  out.reserve(found.size());
  for (const RECT& r : found)
    out.push_back(Rect{r.left - screen.left, r.top - screen.top, r.right - screen.left,
                       r.bottom - screen.top});
  return out;
}

}  // namespace kelvora::win32
