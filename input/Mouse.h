#pragma once
// Synthetic mouse input: the cursor moved to a screen pixel, and a click at a random point of a
// rectangle with the cursor put back. The desktop primitives that reading uses too (held
// buttons, the pumping wait, window points) live in platform/Desktop.h.
#include <cstdint>

#include "platform/Desktop.h"
#include "platform/Types.h"

namespace kelvora {

// Moves the cursor to a screen pixel; returns the number of events sent.
int MoveMouseTo(std::int32_t x, std::int32_t y);

// What became of a click.
enum class ClickOutcome {
  Pressed,
  NotPressed,    // no window, a point off the screen, the window moved or covered, a button held
  InputRefused,  // the window does not take our input (its program runs elevated): nothing sent
  CursorAway,    // the cursor did not arrive where it was sent (held back by the system or
                 // another program): nothing pressed
};

// Clicks the primary button at a random point of (x1, y1)..(x2 - 1, y2 - 1), window
// coordinates. Nothing is sent to a window that does not take our input. Nothing is pressed
// when the window no longer exists, the point lies off the screen, the cursor, read back after
// the move, is not within a pixel of the point, or when, once it is there, the window has gone,
// moved or changed size, another window covers the point, or the user holds a mouse button.
ClickOutcome TryClickInRect(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                            std::int32_t y2, bool restoreCursor, std::uint32_t restoreDelay,
                            std::uint32_t preDelay);
// TryClickInRect; true when the button was pressed.
bool ClickInRect(WindowId window, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                 std::int32_t y2, bool restoreCursor, std::uint32_t restoreDelay,
                 std::uint32_t preDelay);

}  // namespace kelvora
