#include "tests/support/TestWindow.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <vector>

#include "tests/support/XvfbServer.h"

namespace kelvora::testing {

namespace {

unsigned long Scale(unsigned v, unsigned long mask) {
  if (!mask) return 0;
  const int shift = __builtin_ctzl(mask);
  const unsigned long max = mask >> shift;
  return ((static_cast<unsigned long>(v) * max + 127) / 255) << shift;
}

}  // namespace

std::uint32_t DistinctPixel(int x, int y) {
  const unsigned r = (x * 7 + y) & 0xFF, g = (y * 5 + 3 * x + 40) & 0xFF,
                 b = (x * 11 + y * 13) & 0xFF;
  return (r << 16) | (g << 8) | b;
}

TestWindow::TestWindow(Display* dpy, int x, int y, int w, int h, Window parent)
    : dpy_(dpy), w_(w), h_(h) {
  if (!parent) parent = DefaultRootWindow(dpy);
  XSetWindowAttributes attrs{};
  attrs.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
  attrs.event_mask = StructureNotifyMask | ExposureMask | ButtonPressMask | ButtonReleaseMask;
  id_ =
      XCreateWindow(dpy, parent, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attrs);
  // Ask a window manager to keep the requested place and size.
  XSizeHints hints{};
  hints.flags = USPosition | USSize | PPosition | PSize;
  hints.x = x;
  hints.y = y;
  hints.width = w;
  hints.height = h;
  XSetWMNormalHints(dpy, id_, &hints);
  XSync(dpy, False);
}

TestWindow::~TestWindow() {
  Destroy();
}

void TestWindow::Destroy() {
  if (!id_) return;
  XDestroyWindow(dpy_, id_);
  XSync(dpy_, False);
  id_ = 0;
}

void TestWindow::SetNetName(const std::string& utf8) {
  XChangeProperty(dpy_, id_, XInternAtom(dpy_, "_NET_WM_NAME", False),
                  XInternAtom(dpy_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  XSync(dpy_, False);
}

void TestWindow::SetLegacyName(const std::string& latin1) {
  XChangeProperty(dpy_, id_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()),
                  static_cast<int>(latin1.size()));
  XSync(dpy_, False);
}

void TestWindow::SetClass(const std::string& name, const std::string& cls) {
  XClassHint hint{const_cast<char*>(name.c_str()), const_cast<char*>(cls.c_str())};
  XSetClassHint(dpy_, id_, &hint);
  XSync(dpy_, False);
}

void TestWindow::SetCardinal(const char* property, unsigned long value) {
  XChangeProperty(dpy_, id_, XInternAtom(dpy_, property, False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
  XSync(dpy_, False);
}

void TestWindow::SetAtoms(const char* property, std::initializer_list<const char*> names) {
  std::vector<Atom> atoms;
  for (const char* n : names) atoms.push_back(XInternAtom(dpy_, n, False));
  XChangeProperty(dpy_, id_, XInternAtom(dpy_, property, False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
  XSync(dpy_, False);
}

bool TestWindow::WaitEvent(int type, XEvent& event, int timeoutMs) {
  return WaitFor(
      [&] {
        if (XCheckTypedWindowEvent(dpy_, id_, type, &event)) return true;
        pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, 5);
        return false;
      },
      std::chrono::milliseconds(timeoutMs));
}

bool TestWindow::Map(bool expectFrame) {
  XMapWindow(dpy_, id_);
  XSync(dpy_, False);
  XEvent ev;
  if (!WaitEvent(MapNotify, ev)) return false;
  const Atom extents = XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False);
  return WaitFor([&] {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, id_, &a) || a.map_state != IsViewable) return false;
    if (!expectFrame) return true;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy_, id_, extents, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after,
                       &data);
    if (data) XFree(data);
    return n == 4;
  });
}

void TestWindow::Fill(const PixelPattern& pattern) {
  const int screen = DefaultScreen(dpy_);
  Visual* visual = DefaultVisual(dpy_, screen);
  const int depth = DefaultDepth(dpy_, screen);
  XImage* image = XCreateImage(dpy_, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(w_), static_cast<unsigned>(h_), 32, 0);
  std::vector<char> data(static_cast<std::size_t>(image->bytes_per_line) * h_);
  image->data = data.data();
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const std::uint32_t rgb = pattern(x, y);
      const unsigned long pixel = Scale((rgb >> 16) & 0xFF, visual->red_mask) |
                                  Scale((rgb >> 8) & 0xFF, visual->green_mask) |
                                  Scale(rgb & 0xFF, visual->blue_mask);
      XPutPixel(image, x, y, pixel);
    }
  }
  // The pattern becomes the window's background, so the server itself paints it again wherever
  // the window is exposed (a window in front of it gone, a part back on the screen), as any
  // program's window would repaint itself; drawn once, the covered parts stayed black.
  const Pixmap pixmap = XCreatePixmap(dpy_, id_, static_cast<unsigned>(w_),
                                      static_cast<unsigned>(h_), static_cast<unsigned>(depth));
  GC gc = XCreateGC(dpy_, pixmap, 0, nullptr);
  XPutImage(dpy_, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w_),
            static_cast<unsigned>(h_));
  XFreeGC(dpy_, gc);
  image->data = nullptr;
  XDestroyImage(image);
  XSetWindowBackgroundPixmap(dpy_, id_, pixmap);
  XFreePixmap(dpy_, pixmap);  // the window holds it now
  XClearWindow(dpy_, id_);
  XSync(dpy_, False);
}

}  // namespace kelvora::testing
