// Desktop primitives over the platform seam.
#include "platform/Desktop.h"

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"

namespace kelvora {

namespace {
// Parent chains longer than this can only be a loop.
constexpr int kMaxAncestors = 256;
}  // namespace

void WindowToScreen(WindowId window, Point& point) {
  WindowService* windows = ThePlatform().windows;
  Rect r;
  if (!windows || !windows->GetRect(window, r)) return;
  point.x += r.left;
  point.y += r.top;
}

void PumpMessages() {
  if (EventService* events = ThePlatform().events) events->PumpMessages();
}

void WaitPumping(std::uint32_t ms) {
  ClockService* clock = ThePlatform().clock;
  if (!clock) return;
  const std::uint32_t t0 = clock->TickCount();
  // The unsigned difference stays right across the 32-bit wrap of the tick count.
  while (static_cast<std::uint32_t>(clock->TickCount() - t0) < ms) {
    PumpMessages();
    clock->Sleep(1);
  }
}

bool IsMouseButtonDown(bool secondary) {
  InputService* input = ThePlatform().input;
  if (!input) return false;
  const bool swapped = input->ButtonsSwapped();
  const MouseButton physical = secondary != swapped ? MouseButton::Right : MouseButton::Left;
  return input->IsButtonDown(physical);
}

bool PointsEqual(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return x1 == x2 && y1 == y2;
}

float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // The sum of squares is exact in a double for every distance on a screen and cannot
  // overflow for any two 32-bit points.
  const double dx = static_cast<double>(std::int64_t{x2} - x1);
  const double dy = static_cast<double>(std::int64_t{y2} - y1);
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

bool IsPointInWindow(WindowId window, std::int32_t x, std::int32_t y) {
  WindowService* windows = ThePlatform().windows;
  Rect r;
  if (!windows || !windows->GetRect(window, r)) return false;
  // Right and bottom are inclusive: the window capture is one pixel wider and taller.
  return x >= 0 && std::int64_t{x} <= std::int64_t{r.right} - r.left && y >= 0 &&
         std::int64_t{y} <= std::int64_t{r.bottom} - r.top;
}

WindowId GetTopLevelAncestor(WindowId window) {
  WindowService* windows = ThePlatform().windows;
  if (window == kNoWindow || !windows) return window;
  const WindowId root = windows->Root();
  WindowId current = window;
  for (int i = 0; current != root && i < kMaxAncestors; ++i) {
    const WindowId parent = windows->Parent(current);
    if (parent == kNoWindow || parent == root) break;
    current = parent;
  }
  return current;
}

bool RectOnMonitors(const Rect& rect, const std::vector<Rect>& monitors) {
  // What of the rectangle no monitor has shown yet; each monitor cuts it into at most four
  // pieces (above, below, left and right of the monitor). Monitors may overlap (clones).
  std::vector<Rect> left;
  if (rect.right > rect.left && rect.bottom > rect.top) left.push_back(rect);
  for (const Rect& m : monitors) {
    if (left.empty()) break;
    std::vector<Rect> next;
    for (const Rect& r : left) {
      if (r.left >= m.right || m.left >= r.right || r.top >= m.bottom || m.top >= r.bottom) {
        next.push_back(r);
        continue;
      }
      if (r.top < m.top) next.push_back({r.left, r.top, r.right, m.top});
      if (m.bottom < r.bottom) next.push_back({r.left, m.bottom, r.right, r.bottom});
      const std::int32_t top = std::max(r.top, m.top), bottom = std::min(r.bottom, m.bottom);
      if (r.left < m.left) next.push_back({r.left, top, m.left, bottom});
      if (m.right < r.right) next.push_back({m.right, top, r.right, bottom});
    }
    left.swap(next);
  }
  return left.empty();
}

bool IsOnScreen(Point point) {
  ScreenService* screen = ThePlatform().screen;
  if (!screen) return false;
  for (const Rect& m : screen->Monitors())
    if (point.x >= m.left && point.x < m.right && point.y >= m.top && point.y < m.bottom)
      return true;
  return false;
}

Point WindowPointToScreen(WindowId window, std::int32_t x, std::int32_t y) {
  Point p{x, y};
  WindowToScreen(window, p);
  return p;
}

Rect& MakeShiftedRect(Rect& rect, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::int32_t dx) {
  rect = Rect{x1 + dx, y1, x2 + dx, y2};
  return rect;
}

}  // namespace kelvora
