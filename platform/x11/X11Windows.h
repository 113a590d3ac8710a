#pragma once
// Window queries on an X server: the top-level client windows front to back (from the window
// manager's stacking list, or the root's children without one), their titles, classes, outer
// rectangles with the frame, state, the window under a point, focus and activation.
// A window manager reparents clients into frames; the client is what we call the top-level
// window, frames never leave this class.
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"
#include "platform/x11/X11Connection.h"

namespace kelvora::x11 {

// Longest property read, in 32-bit units; deepest window tree walked.
inline constexpr long kMaxPropertyLongs = 1 << 16;
inline constexpr int kMaxTreeDepth = 64;

// The X window a WindowId names; 0 for ids no X resource can have (they use 29 bits).
inline Window ToWindow(WindowId w) {
  return w > 0x1FFFFFFFu ? 0 : static_cast<Window>(w);
}

class X11Windows : public WindowService {
 public:
  explicit X11Windows(const X11Connection& connection) : c_(connection) {}

  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> Descendants(WindowId parent) override;
  bool Exists(WindowId w) override;
  bool IsVisible(WindowId w) override;
  bool IsMinimised(WindowId w) override;
  bool IsNormalType(WindowId w) override;
  std::string Title(WindowId w) override;
  std::string ClassName(WindowId w) override;
  bool GetRect(WindowId w, Rect& rect) override;
  WindowId Parent(WindowId w) override;
  WindowId WindowAtPoint(Point screen) override;
  WindowId Foreground() override;
  void Activate(WindowId w) override;
  WindowId Root() override;
  bool IsOwnWindow(WindowId w) override;
  std::uint32_t ProcessOf(WindowId w) override;

  // The window manager's check window when one runs (EWMH), else 0.
  Window WindowManager();
  // The same, with a property of the root asked for in the same wait (property 0: none); value
  // is left empty when it is absent or of another type.
  Window WindowManagerAnd(Atom property, Atom type,
                          std::optional<std::vector<unsigned long>>& value);

 private:
  // A property as 32-bit items (longs, as Xlib stores them); nullopt when absent or gone.
  std::optional<std::vector<unsigned long>> ReadCardinals(Window w, Atom property, Atom type);
  // Whether the window carries WM_STATE, i.e. is a client a window manager manages.
  bool IsClient(Window w);
  // The client inside a frame (the frame itself when it is a client), or 0.
  Window ClientOf(Window frame, int depth = 0);
  // The window's children, front first; empty when it is gone.
  std::vector<Window> ChildrenFrontFirst(Window w);
  void CollectDescendants(Window w, std::vector<WindowId>& out, int depth);

  const X11Connection& c_;
  // The windows of the latest top-level list, and the class names asked of them so far.
  std::set<Window> listed_;
  // The window manager's check window as last confirmed (0: none).
  Window wmCheck_ = 0;
  std::unordered_map<Window, std::string> classNames_;
};

}  // namespace kelvora::x11
