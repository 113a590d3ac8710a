#pragma once
// A small Xlib view of the test display: top-level windows by title, their EWMH state and
// their pixels, so that the dialog tests see what the window manager and the screen see.
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

namespace kelvora::testing {

class XDesktop {
 public:
  XDesktop();
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;
  bool Ok() const { return dpy_ != nullptr; }

  // The managed client window with this title (_NET_CLIENT_LIST), or 0.
  Window FindClient(const std::string& title);
  // Whether the window's _NET_WM_STATE holds _NET_WM_STATE_ABOVE.
  bool IsAbove(Window w);
  // The window's rectangle on the screen (x, y, width, height), or all 0 when it is gone.
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
  };
  Box Geometry(Window w);
  // The colour (0xRRGGBB) of a screen pixel.
  std::uint32_t Pixel(int x, int y);

 private:
  Display* dpy_ = nullptr;
};

}  // namespace kelvora::testing
