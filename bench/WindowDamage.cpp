#include "bench/WindowDamage.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace kelvora {

namespace {
constexpr Time kBurstMs = 20;
}  // namespace

struct WindowDamage::Server {
  Display* display = nullptr;
  int event = 0;
  Atom pidAtom = None;
  Window window = None;
  Damage damage = None;

  Window Find(Window at, pid_t pid) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, at, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data) {
      const bool mine = format == 32 && items == 1 &&
                        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
      XFree(data);
      if (mine) return at;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &n)) return None;
    Window found = None;
    for (unsigned int i = 0; i < n && found == None; ++i) found = Find(children[i], pid);
    if (children) XFree(children);
    return found;
  }
};

WindowDamage::WindowDamage(const std::string& display, pid_t pid)
    : server_(std::make_unique<Server>()) {
  Server& s = *server_;
  s.display = XOpenDisplay(display.c_str());
  if (!s.display) return;
  int error = 0;
  if (!XDamageQueryExtension(s.display, &s.event, &error)) return;
  s.pidAtom = XInternAtom(s.display, "_NET_WM_PID", False);
  s.window = s.Find(DefaultRootWindow(s.display), pid);
  if (s.window == None) return;
  s.damage = XDamageCreate(s.display, s.window, XDamageReportRawRectangles);
  XSync(s.display, False);
}

WindowDamage::~WindowDamage() {
  if (server_->damage != None) XDamageDestroy(server_->display, server_->damage);
  if (server_->display) XCloseDisplay(server_->display);
}

bool WindowDamage::Ok() const {
  return server_->damage != None;
}

void WindowDamage::Drain() {
  if (!Ok()) return;
  Display* display = server_->display;
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != server_->event + XDamageNotify) continue;
    const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
    ++count_.rectangles;
    count_.pixels += static_cast<double>(notify.area.width) * notify.area.height;
    if (count_.repaints == 0 || notify.timestamp - last_ > kBurstMs) ++count_.repaints;
    last_ = notify.timestamp;
  }
}

}  // namespace kelvora
