#pragma once
// Desktop primitives that reading and playing both use, as free functions over the platform
// seam: held mouse buttons, the pumping wait, window geometry and point helpers. No state of
// their own; user-interface thread.
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace kelvora {

// The point converted from the window's coordinates (its outer top-left corner) to the screen's.
void WindowToScreen(WindowId window, Point& point);
Point WindowPointToScreen(WindowId window, std::int32_t x, std::int32_t y);
// True when (x, y), in window coordinates, lies within the window's outer rectangle (right and
// bottom inclusive, as the window capture is one pixel wider and taller).
bool IsPointInWindow(WindowId window, std::int32_t x, std::int32_t y);
// The outermost ancestor below the root; the window itself when it has no parent.
WindowId GetTopLevelAncestor(WindowId window);

// Whether every pixel of the rectangle (right and bottom exclusive) lies on one of the monitors
// (ScreenService::Monitors): a part in the gap beside a smaller monitor is off the screen,
// though inside the screen's bounding box. An empty rectangle is on it.
bool RectOnMonitors(const Rect& rect, const std::vector<Rect>& monitors);
// Whether the screen point lies on one of the platform's monitors; false without a screen.
bool IsOnScreen(Point point);

// Dispatches what is pending for the user-interface thread.
void PumpMessages();
// Waits ms milliseconds of the platform's clock, pumping messages every millisecond (0: returns
// at once); right across the tick count's wrap.
void WaitPumping(std::uint32_t ms);
// The primary (or secondary) button is held now, honouring swapped buttons.
bool IsMouseButtonDown(bool secondary);

bool PointsEqual(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// rect := (x1 + dx, y1, x2 + dx, y2).
Rect& MakeShiftedRect(Rect& rect, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::int32_t dx);

}  // namespace kelvora
