/*
 * Grabs root-window pixels and fakes pointer input over one X connection; if it failed to open,
 * Grab returns an invalid image and input calls do nothing.
 */
#include "tests/ui/XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace kelvora::ui_test {

namespace {
Display* D(void* p) {
  return static_cast<Display*>(p);
}
}  // namespace

XScreen::XScreen() : dpy_(XOpenDisplay(nullptr)) {}

XScreen::~XScreen() {
  if (dpy_) XCloseDisplay(D(dpy_));
}

wxImage XScreen::Grab(const wxRect& r) {
  if (!dpy_ || r.width <= 0 || r.height <= 0) return wxImage();
  // The rectangle must lie within the root window, or the server answers BadMatch.
  XImage* x = XGetImage(D(dpy_), DefaultRootWindow(D(dpy_)), r.x, r.y, r.width, r.height, AllPlanes,
                        ZPixmap);
  if (!x) return wxImage();
  wxImage image(r.width, r.height, false);
  for (int y = 0; y < r.height; ++y)
    for (int i = 0; i < r.width; ++i) {
      // Assumes red in bits 16 to 23: 0x336699 gives 0x33, 0x66, 0x99.
      const unsigned long p = XGetPixel(x, i, y);
      image.SetRGB(i, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  XDestroyImage(x);
  return image;
}

void XScreen::MoveTo(wxPoint p) {
  if (!dpy_) return;
  XTestFakeMotionEvent(D(dpy_), -1, p.x, p.y, 0);
  // Without the flush the event could sit in Xlib's output buffer.
  XFlush(D(dpy_));
}

void XScreen::LeftButton(bool down) {
  if (!dpy_) return;
  XTestFakeButtonEvent(D(dpy_), 1, down ? True : False, 0);
  XFlush(D(dpy_));
}

}  // namespace kelvora::ui_test
