#pragma once
// The window service of a Wayland desktop: the captured monitor is the one window listed, the
// browser's frame as far as Kelvora can tell, at (0, 0) in the stream's pixels. Its title and
// class are the browser's where the backend tells the window in front (FrontWindow), else
// kScreenTitle and kBrowserScreenClass.
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora::wayland {

inline constexpr WindowId kRootWindow = 1;
inline constexpr WindowId kMonitorWindow = 2;
inline constexpr const char* kScreenTitle = "Screen";

class WaylandWindows final : public WindowService {
 public:
  explicit WaylandWindows(WaylandBackend& backend) : backend_(backend) {}

  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> Descendants(WindowId) override { return {}; }
  bool Exists(WindowId w) override;
  bool IsVisible(WindowId w) override { return Exists(w); }
  bool IsMinimised(WindowId) override { return false; }
  bool IsNormalType(WindowId w) override { return w == kMonitorWindow; }
  std::string Title(WindowId w) override;
  std::string ClassName(WindowId w) override;
  bool GetRect(WindowId w, Rect& rect) override;
  WindowId Parent(WindowId) override { return kNoWindow; }
  WindowId WindowAtPoint(Point screen) override;
  // The browser is taken to be in front: a click in the monitor goes to whatever shows there.
  WindowId Foreground() override;
  // Wayland lets no client raise another's window; said once in the log.
  void Activate(WindowId w) override;
  WindowId Root() override { return kRootWindow; }
  // Kelvora's own windows are not listed (Wayland gives them no place on the monitor).
  bool IsOwnWindow(WindowId) override { return false; }

 private:
  WaylandBackend& backend_;
  bool activateNoted_ = false;
};

}  // namespace kelvora::wayland
