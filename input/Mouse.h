#pragma once
// Mouse input, timing and geometry primitives on the platform seam.
#include <cstdint>

#include "platform/Types.h"

namespace kelvora {

void WindowToScreen(WindowId window, Point& point);
// Moves the cursor to a screen pixel; returns the number of events sent.
int MoveMouseTo(std::int32_t x, std::int32_t y);
bool ClickInRect(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, bool restoreCursor, std::uint32_t restoreDelay,
                 std::uint32_t preDelay);
void PumpMessages();
void WaitPumping(std::uint32_t ms);
bool IsMouseButtonDown(bool secondary);
bool PointsEqual(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
bool IsPointInWindow(WindowId window, std::int32_t x, std::int32_t y);
WindowId GetTopLevelAncestor(WindowId window);
Point WindowPointToScreen(WindowId window, std::int32_t x, std::int32_t y);
Rect& MakeShiftedRect(Rect& rect, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, std::int32_t dx);

}  // namespace kelvora
