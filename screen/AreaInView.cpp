// Whether a part of the game window showed on the screen as the window drew it: what a capture
// holds elsewhere (another window's pixels, black beyond the screen's edge or the window's) is
// not the game.
#include <vector>

#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "screen/GameScreen.h"

namespace kelvora {

namespace {

// Both right and bottom exclusive.
bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool HoldsAMonitor(const Rect& frame, const std::vector<Rect>& monitors) {
  for (const Rect& m : monitors)
    if (m.right > m.left && m.bottom > m.top && Inside(m, frame)) return true;
  return false;
}

}  // namespace

AreaView CheckAreaInView(WindowId window, const Rect& outer, const Rect& area) {
  Platform& p = ThePlatform();
  Rect now;
  if (!p.windows || !p.screen || !p.windows->GetRect(window, now) || now != outer) return {};
  if (area.right < area.left || area.bottom < area.top) return {};
  // Inside the window (the capture's extra column and row are not the window's).
  if (area.left < 0 || area.top < 0 || area.right >= outer.Width() || area.bottom >= outer.Height())
    return {};
  const Rect onScreen{outer.left + area.left, outer.top + area.top, outer.left + area.right + 1,
                      outer.top + area.bottom + 1};
  // Inside the window's visible frame: its invisible borders show the windows behind it.
  Rect frame;
  if (!p.windows->VisibleFrame(window, frame) || !Inside(onScreen, frame)) return {};
  // On a monitor, not only inside the screen's bounding box.
  const std::vector<Rect> monitors = p.screen->Monitors();
  if (!RectOnMonitors(onScreen, monitors)) return {false, ViewFault::OffScreen};
  const WindowId own = GetTopLevelAncestor(window);
  AreaView view{true, ViewFault::None};
  for (WindowId w : p.windows->TopLevelWindows()) {  // front to back, down to the window's own
    if (w == own) return view;
    if (!p.windows->IsVisible(w) || p.windows->IsMinimised(w)) continue;
    // By the visible frames: a window flush beside the game (this program's own, a snapped
    // neighbour) has its invisible border over it and covers nothing.
    Rect r;
    if (!p.windows->VisibleFrame(w, r) || !Overlap(r, onScreen)) continue;
    // An overlay over a whole monitor that the mouse goes through (a game's, a graphics
    // driver's) is drawn to be seen through. A smaller one may paint over what was read.
    if (p.windows->IsClickThrough(w) && HoldsAMonitor(r, monitors)) continue;
    view.inView = false;
    // This program's own window is the likeliest one in the way: it is named first.
    if (view.fault != ViewFault::CoveredByOwn)
      view.fault = p.windows->IsOwnWindow(w) ? ViewFault::CoveredByOwn : ViewFault::Covered;
  }
  return {};  // no longer a top-level window
}

}  // namespace kelvora
