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

bool IsAreaInView(WindowId window, const Rect& outer, const Rect& area) {
  Platform& p = ThePlatform();
  Rect now;
  if (!p.windows || !p.screen || !p.windows->GetRect(window, now) || now != outer) return false;
  if (area.right < area.left || area.bottom < area.top) return false;
  // Inside the window (the capture's extra column and row are not the window's).
  if (area.left < 0 || area.top < 0 || area.right >= outer.Width() || area.bottom >= outer.Height())
    return false;
  const Rect onScreen{outer.left + area.left, outer.top + area.top, outer.left + area.right + 1,
                      outer.top + area.bottom + 1};
  const Point screen = p.screen->ScreenSize();
  if (onScreen.left < 0 || onScreen.top < 0 || onScreen.right > screen.x ||
      onScreen.bottom > screen.y)
    return false;
  const WindowId own = GetTopLevelAncestor(window);
  for (WindowId w : p.windows->TopLevelWindows()) {  // front to back, down to the window's own
    if (w == own) return true;
    if (!p.windows->IsVisible(w) || p.windows->IsMinimised(w)) continue;
    Rect r;
    if (p.windows->GetRect(w, r) && Overlap(r, onScreen)) return false;
  }
  return false;  // no longer a top-level window
}

}  // namespace kelvora
