#pragma once
// What kelvora-wlr does with a WaylandBackend, one command line at a time:
//   shot FILE.bmp [X Y W H]  a picture of the output (or of a rectangle of it)
//   move X Y                 the pointer to (X, Y) of the output
//   click X Y [left|right] [GAP]  motion, press and release, the backend's gap between them
//                            (or GAP ms)
//   key ctrl+minus | ctrl+0 | ctrl+grave | minus | 0   a key, with Control held where named
//   front                    the activated window's app id and title
//   time N                   N captures; the wall and CPU time of one, in ms
// Each answers one line: "ok ..." or "error ...".
#include <string>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora::wlrtool {

// The frame's rectangle (right and bottom one past the last pixel; clipped to the frame) as a
// 24-bit picture; nullptr when nothing of it lies in the frame.
DibImagePtr FramePicture(const WaylandFrame& frame, const Rect& rect);
DibImagePtr FramePicture(const WaylandFrame& frame);

// A click as Kelvora's input makes it: motion, the gap, press, the gap, release; the gap is the
// backend's least (InputGapMs) unless gapMs is given.
bool Click(WaylandBackend& backend, std::int32_t x, std::int32_t y,
           MouseButton button = MouseButton::Left, int gapMs = -1);
// A key, with Control held around it when control.
bool PressKey(WaylandBackend& backend, Key key, bool control);

// Runs one command line; its answer.
std::string RunCommand(WaylandBackend& backend, const std::string& line);

}  // namespace kelvora::wlrtool
