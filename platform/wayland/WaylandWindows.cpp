#include "platform/wayland/WaylandWindows.h"

#include <cstdio>

namespace kelvora::wayland {

std::vector<WindowId> WaylandWindows::TopLevelWindows() {
  if (!Exists(kMonitorWindow)) return {};
  return {kMonitorWindow};
}

bool WaylandWindows::Exists(WindowId w) {
  if (w != kMonitorWindow || !backend_.Running()) return false;
  const Point size = backend_.MonitorSize();
  return size.x > 0 && size.y > 0;
}

std::string WaylandWindows::Title(WindowId w) {
  if (w != kMonitorWindow) return {};
  if (const auto front = backend_.FrontWindow(); front && !front->title.empty())
    return front->title;
  return kScreenTitle;
}

std::string WaylandWindows::ClassName(WindowId w) {
  if (w != kMonitorWindow) return {};
  if (const auto front = backend_.FrontWindow(); front && !front->appId.empty())
    return front->appId;
  return kBrowserScreenClass;
}

bool WaylandWindows::GetRect(WindowId w, Rect& rect) {
  if (!Exists(w)) return false;
  const Point size = backend_.MonitorSize();
  rect = {0, 0, size.x, size.y};
  return true;
}

WindowId WaylandWindows::WindowAtPoint(Point screen) {
  Rect r;
  if (!GetRect(kMonitorWindow, r)) return kNoWindow;
  if (screen.x < r.left || screen.y < r.top || screen.x >= r.right || screen.y >= r.bottom)
    return kNoWindow;
  return kMonitorWindow;
}

WindowId WaylandWindows::Foreground() {
  return Exists(kMonitorWindow) ? kMonitorWindow : kNoWindow;
}

void WaylandWindows::Activate(WindowId) {
  if (activateNoted_) return;
  activateNoted_ = true;
  std::fprintf(stderr,
               "kelvora: Wayland lets no program raise another's window: the browser is raised "
               "by the first click in it\n");
}

}  // namespace kelvora::wayland
