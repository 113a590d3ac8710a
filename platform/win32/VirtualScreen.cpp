#include "platform/win32/VirtualScreen.h"

#include <windows.h>

#include <algorithm>

namespace kelvora::win32 {

namespace {

// With no device context and no clip, the rectangle handed to the callback is the monitor's.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
  if (rect)
    reinterpret_cast<std::vector<Rect>*>(list)->push_back(
        Rect{rect->left, rect->top, rect->right, rect->bottom});
  return TRUE;
}

}  // namespace

std::vector<Rect> WindowsMonitorRects() {
  std::vector<Rect> found;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&found));
  return found;
}

VirtualScreen VirtualScreenOf(const std::vector<Rect>& monitors) {
  if (monitors.empty())
    return VirtualScreen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  Rect box = monitors.front();
  for (const Rect& m : monitors)
    box = Rect{std::min(box.left, m.left), std::min(box.top, m.top), std::max(box.right, m.right),
               std::max(box.bottom, m.bottom)};
  return VirtualScreen{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

VirtualScreen CurrentVirtualScreen() {
  return VirtualScreenOf(WindowsMonitorRects());
}

}  // namespace kelvora::win32
