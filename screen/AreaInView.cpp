// Whether a part of the game window showed on the screen as the window drew it: what a capture
// holds elsewhere (another window's pixels, black beyond the screen's edge or the window's) is
// not the game.
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "screen/GameScreen.h"

namespace kelvora {

namespace {

// Both right and bottom exclusive.
bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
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
  const Point screen = p.screen->ScreenSize();
  if (onScreen.left < 0 || onScreen.top < 0 || onScreen.right > screen.x ||
      onScreen.bottom > screen.y)
    return {false, ViewFault::OffScreen};
  const WindowId own = GetTopLevelAncestor(window);
  AreaView view{true, ViewFault::None};
  for (WindowId w : p.windows->TopLevelWindows()) {  // front to back, down to the window's own
    if (w == own) return view;
    if (!p.windows->IsVisible(w) || p.windows->IsMinimised(w)) continue;
    Rect r;
    if (!p.windows->GetRect(w, r) || !Overlap(r, onScreen)) continue;
    view.inView = false;
    // This program's own window is the likeliest one in the way: it is named first.
    if (view.fault != ViewFault::CoveredByOwn)
      view.fault = p.windows->IsOwnWindow(w) ? ViewFault::CoveredByOwn : ViewFault::Covered;
  }
  return {};  // no longer a top-level window
}

}  // namespace kelvora
