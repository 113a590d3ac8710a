/*
 * Reads the window manager's published properties and the screen's contents over its own Xlib
 * connection, opened from DISPLAY. A window found by title is passed on to the state and geometry
 * queries. Those methods use dpy_ unchecked, so callers must test Ok() first.
 */
#include "tests/support/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace kelvora::testing {

namespace {

// Returns a 32-bit-format property as a list, empty when it is absent or of another type. Xlib
// hands such items over as C longs, 8 bytes each on 64-bit Linux, so they must not be read as
// 32-bit integers.
std::vector<unsigned long> ReadLongs(Display* dpy, Window w, Atom prop, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(dpy, w, prop, 0, 4096, False, type, &actual, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    out.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

XDesktop::XDesktop() : dpy_(XOpenDisplay(nullptr)) {}
XDesktop::~XDesktop() {
  if (dpy_) XCloseDisplay(dpy_);
}

Window XDesktop::FindClient(const std::string& title) {
  const Atom list = XInternAtom(dpy_, "_NET_CLIENT_LIST", False);
  const Atom netName = XInternAtom(dpy_, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
  for (unsigned long w : ReadLongs(dpy_, DefaultRootWindow(dpy_), list, XA_WINDOW)) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool match = false;
    if (XGetWindowProperty(dpy_, w, netName, 0, 1024, False, utf8, &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
      // The title is compared byte for byte as UTF-8, using the returned count as its length. The
      // first match in the list wins.
      match = std::string(reinterpret_cast<char*>(data), count) == title;
    }
    if (data) XFree(data);
    if (match) return w;
  }
  return 0;
}

bool XDesktop::IsAbove(Window w) {
  const Atom state = XInternAtom(dpy_, "_NET_WM_STATE", False);
  const Atom above = XInternAtom(dpy_, "_NET_WM_STATE_ABOVE", False);
  for (unsigned long a : ReadLongs(dpy_, w, state, XA_ATOM))
    if (a == above) return true;
  return false;
}

XDesktop::Box XDesktop::Geometry(Window w) {
  Window root = 0, child = 0;
  int x = 0, y = 0, sx = 0, sy = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  // XGetGeometry gives a position relative to the parent, which may be the window manager's frame.
  // Translating the window's own corner (0, 0) to the root gives the screen position: a client at
  // (1, 20) in a borderless frame at (100, 100) yields (101, 120).
  if (!XGetGeometry(dpy_, w, &root, &x, &y, &width, &height, &border, &depth) ||
      !XTranslateCoordinates(dpy_, w, root, 0, 0, &sx, &sy, &child))
    return {};
  return {sx, sy, static_cast<int>(width), static_cast<int>(height)};
}

std::uint32_t XDesktop::Pixel(int x, int y) {
  XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  // The mask drops bits above the 24 colour bits, so 0xFF336699 becomes 0x336699. A failed read
  // returned 0 above, the same value as black.
  const std::uint32_t pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

}  // namespace kelvora::testing
