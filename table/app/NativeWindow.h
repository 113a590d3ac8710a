#pragma once
// `window`: the game in a native top-level window titled "Marivo" (class "MarivoTable"), shown
// 1:1 and played with the mouse: an X11 window (X11Window.cpp) or a Win32 one
// (Win32Window.cpp). Both draw the frame RenderWindow makes for the client area's size, with
// the game area at (kWindowAreaX, kWindowAreaY), and turn a left button released after a press
// in the window into a click and every move of the mouse into a hover.
#include "table/app/GameHost.h"

namespace marivo::app {

// How the window shows the game: 1:1 as the table's own window, or as a browser on a scaled
// screen would (BrowserPage.h; Win32 only: the class "Chrome_WidgetWin_1", the device scale of
// the screen's dpi, Chromium's zoom keys).
struct WindowOptions {
  bool browser = false;
  bool smooth = false;  // the browser's canvas smoothed rather than pixelated
};

// Runs until the window is closed; the process's exit status (1 when no window can be made).
int RunWindow(GameHost& host, const WindowOptions& options = {});

// The game-area point under a point of the window's client area.
inline AreaPoint WindowToArea(int x, int y) {
  return {x - kWindowAreaX, y - kWindowAreaY};
}

// Where the mouse is taken to be once it has left the window: over no element.
inline constexpr AreaPoint kMouseGone{-1000, -1000};

}  // namespace marivo::app
