#include "table/app/NativeWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace marivo::app {

namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroyer>;

// A top-level window, destroyed with its owner.
class WindowHandle {
 public:
  WindowHandle(Display* display, ::Window window) : display_(display), window_(window) {}
  ~WindowHandle() { XDestroyWindow(display_, window_); }
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;
  ::Window Get() const { return window_; }

 private:
  Display* display_;
  ::Window window_;
};

class GcHandle {
 public:
  GcHandle(Display* display, ::Window window)
      : display_(display), gc_(XCreateGC(display, window, 0, nullptr)) {}
  ~GcHandle() { XFreeGC(display_, gc_); }
  GcHandle(const GcHandle&) = delete;
  GcHandle& operator=(const GcHandle&) = delete;
  GC Get() const { return gc_; }

 private:
  Display* display_;
  GC gc_;
};

int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// The window's picture as an XImage of the default visual (TrueColor, 8 bits a channel).
ImagePtr MakeXImage(Display* display, const kelvora::DibImage& picture) {
  Visual* visual = DefaultVisual(display, DefaultScreen(display));
  const int depth = DefaultDepth(display, DefaultScreen(display));
  const int w = picture.Width(), h = picture.Height();
  ImagePtr image(XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0));
  if (!image) return image;
  image->data = static_cast<char*>(
      std::calloc(static_cast<std::size_t>(image->bytes_per_line), static_cast<std::size_t>(h)));
  if (!image->data) return nullptr;
  const int rs = Shift(visual->red_mask), gs = Shift(visual->green_mask),
            bs = Shift(visual->blue_mask);
  const bool fast = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && rs == 16 &&
                    gs == 8 && bs == 0;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = picture.TopRow(y);
    if (fast) {
      auto* out = reinterpret_cast<std::uint8_t*>(image->data + y * image->bytes_per_line);
      for (int x = 0; x < w; ++x) {
        out[4 * x] = row[3 * x];
        out[4 * x + 1] = row[3 * x + 1];
        out[4 * x + 2] = row[3 * x + 2];
        out[4 * x + 3] = 0;
      }
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const unsigned long pixel = (static_cast<unsigned long>(row[3 * x + 2]) << rs) |
                                  (static_cast<unsigned long>(row[3 * x + 1]) << gs) |
                                  (static_cast<unsigned long>(row[3 * x]) << bs);
      XPutPixel(image.get(), x, y, pixel);
    }
  }
  return image;
}

void SetNames(Display* display, ::Window window) {
  XStoreName(display, window, "Marivo");
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const char title[] = "Marivo";
  XChangeProperty(display, window, netName, utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title), std::strlen(title));
  char resName[] = "marivo-table";
  char resClass[] = "MarivoTable";
  XClassHint hint{resName, resClass};
  XSetClassHint(display, window, &hint);
  XSizeHints size{};
  size.flags = PMinSize | PSize;
  size.min_width = kMinWindowWidth;
  size.min_height = kMinWindowHeight;
  size.width = kMinWindowWidth;
  size.height = kMinWindowHeight;
  XSetWMNormalHints(display, window, &size);
}

// The window's state between events.
struct WindowState {
  int width = kMinWindowWidth;
  int height = kMinWindowHeight;
  ImagePtr image;
  bool pressed = false;
};

void Redraw(Display* display, ::Window window, GC gc, GameHost& host, WindowState& s) {
  const kelvora::DibImagePtr picture =
      RenderWindow(host.CurrentView(), s.width, s.height, kWindowAreaX, kWindowAreaY);
  if (!picture) return;
  s.image = MakeXImage(display, *picture);
  if (s.image)
    XPutImage(display, window, gc, s.image.get(), 0, 0, 0, 0, static_cast<unsigned>(s.width),
              static_cast<unsigned>(s.height));
  XFlush(display);
}

}  // namespace

int RunWindow(GameHost& host, const WindowOptions& options) {
  if (options.browser) {
    std::fprintf(stderr, "marivo-table: --browser is a Windows window's (the screen's dpi)\n");
    return 2;
  }
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "marivo-table: cannot open the X display\n");
    return 1;
  }
  Display* d = display.get();
  const int screen = DefaultScreen(d);
  WindowState s;
  WindowHandle window(
      d, XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(s.width),
                             static_cast<unsigned>(s.height), 0, BlackPixel(d, screen),
                             BlackPixel(d, screen)));
  const ::Window w = window.Get();
  // No background painting by the server: every pixel comes from our own picture.
  XSetWindowBackgroundPixmap(d, w, None);
  SetNames(d, w);
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &deleteWindow, 1);
  XSelectInput(d, w,
               ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | LeaveWindowMask);
  GcHandle gc(d, w);
  XMapWindow(d, w);
  XFlush(d);

  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    switch (e.type) {
      case Expose:
        if (e.xexpose.count == 0) {
          if (s.image)
            XPutImage(d, w, gc.Get(), s.image.get(), 0, 0, 0, 0, static_cast<unsigned>(s.width),
                      static_cast<unsigned>(s.height));
          else
            Redraw(d, w, gc.Get(), host, s);
        }
        break;
      case ConfigureNotify:
        if (e.xconfigure.width != s.width || e.xconfigure.height != s.height) {
          s.width = e.xconfigure.width;
          s.height = e.xconfigure.height;
          Redraw(d, w, gc.Get(), host, s);
        }
        break;
      case ButtonPress:
        if (e.xbutton.button == Button1) s.pressed = true;
        break;
      case ButtonRelease:
        if (e.xbutton.button == Button1 && s.pressed) {
          s.pressed = false;
          host.Click(WindowToArea(e.xbutton.x, e.xbutton.y));
          Redraw(d, w, gc.Get(), host, s);
        }
        break;
      case MotionNotify: {
        // Only the newest position matters.
        while (XCheckTypedWindowEvent(d, w, MotionNotify, &e)) {
        }
        if (host.Hover(WindowToArea(e.xmotion.x, e.xmotion.y))) Redraw(d, w, gc.Get(), host, s);
        break;
      }
      case LeaveNotify:
        if (host.Hover(kMouseGone)) Redraw(d, w, gc.Get(), host, s);
        break;
      case ClientMessage:
        if (static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) return 0;
        break;
      default:
        break;
    }
  }
}

}  // namespace marivo::app
