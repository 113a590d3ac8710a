// The window tree: the top-level list, descendants, parents, the window under a point, focus.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "platform/x11/X11Windows.h"
#include "platform/x11/XcbReply.h"

namespace kelvora::x11 {

namespace {

// Whether a check window's own check property names that window: a check window left behind by
// a window manager that has gone no longer does.
bool NamesItself(const std::optional<std::vector<unsigned long>>& check, Window window) {
  return check && !check->empty() && (*check)[0] == window;
}

}  // namespace

Window X11Windows::ClientOf(Window frame, int depth) {
  if (IsClient(frame)) return frame;
  if (depth >= 3) return 0;
  for (Window child : ChildrenFrontFirst(frame)) {
    if (Window client = ClientOf(child, depth + 1)) return client;
  }
  return 0;
}

std::vector<Window> X11Windows::ChildrenFrontFirst(Window w) {
  Window root = 0, parent = 0;
  Window* raw = nullptr;
  unsigned int n = 0;
  if (!w || !XQueryTree(c_.Dpy(), w, &root, &parent, &raw, &n)) return {};
  XPtr<Window> children(raw);
  std::vector<Window> out;
  if (children) out.assign(children.get(), children.get() + n);
  std::reverse(out.begin(), out.end());  // XQueryTree lists bottom to top
  return out;
}

Window X11Windows::WindowManager() {
  std::optional<std::vector<unsigned long>> unused;
  return WindowManagerAnd(0, 0, unused);
}

Window X11Windows::WindowManagerAnd(Atom property, Atom type,
                                    std::optional<std::vector<unsigned long>>& value) {
  value.reset();
  if (c_.Lost()) return 0;
  xcb_connection_t* x = XcbOf(c_.Dpy());
  const Atom check = c_.Atoms().netSupportingWmCheck;
  // Asked together: the root's check window, the root property wanted, and the check property
  // of the check window confirmed last time (still naming itself while its manager lives).
  const auto checkCookie = AskProperty(x, c_.RootWin(), check, XA_WINDOW, kMaxPropertyLongs);
  std::optional<xcb_get_property_cookie_t> valueCookie, knownCookie;
  if (property) valueCookie = AskProperty(x, c_.RootWin(), property, type, kMaxPropertyLongs);
  if (wmCheck_) knownCookie = AskProperty(x, wmCheck_, check, XA_WINDOW, kMaxPropertyLongs);
  const auto wm = AwaitCardinals(x, checkCookie, XA_WINDOW);
  if (valueCookie) value = AwaitCardinals(x, *valueCookie, type);
  std::optional<std::vector<unsigned long>> known;
  if (knownCookie) known = AwaitCardinals(x, *knownCookie, XA_WINDOW);
  if (!wm || wm->empty() || !(*wm)[0]) {
    wmCheck_ = 0;
    return 0;
  }
  const auto named = static_cast<Window>((*wm)[0]);
  if (named == wmCheck_ && NamesItself(known, named)) return named;
  const auto self =
      AwaitCardinals(x, AskProperty(x, named, check, XA_WINDOW, kMaxPropertyLongs), XA_WINDOW);
  wmCheck_ = NamesItself(self, named) ? named : 0;
  return wmCheck_;
}

std::vector<WindowId> X11Windows::TopLevelWindows() {
  if (c_.Lost()) return {};
  std::vector<WindowId> out;
  std::optional<std::vector<unsigned long>> stacking;
  if (WindowManagerAnd(c_.Atoms().netClientListStacking, XA_WINDOW, stacking) && stacking) {
    out.assign(stacking->rbegin(), stacking->rend());
  } else {
    // No stacking list: the root's children, front first, each frame replaced by its client.
    X11ErrorTrap trap(c_);
    for (Window child : ChildrenFrontFirst(c_.RootWin())) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(c_.Dpy(), child, &a)) continue;
      if (IsClient(child)) {
        out.push_back(child);
        continue;
      }
      if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
      const Window client = ClientOf(child);
      out.push_back(client ? client : child);
    }
  }
  // Class names are kept only for windows still listed.
  listed_ = std::set<Window>(out.begin(), out.end());
  std::erase_if(classNames_, [&](const auto& entry) { return !listed_.contains(entry.first); });
  return out;
}

void X11Windows::CollectDescendants(Window w, std::vector<WindowId>& out, int depth) {
  if (depth >= kMaxTreeDepth) return;
  for (Window child : ChildrenFrontFirst(w)) {
    out.push_back(child);
    CollectDescendants(child, out, depth + 1);
  }
}

std::vector<WindowId> X11Windows::Descendants(WindowId parent) {
  const Window w = ToWindow(parent);
  if (!w || c_.Lost()) return {};
  X11ErrorTrap trap(c_);
  std::vector<WindowId> out;
  CollectDescendants(w, out, 0);
  return out;
}

WindowId X11Windows::Parent(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return kNoWindow;
  X11ErrorTrap trap(c_);
  if (IsClient(w)) return kNoWindow;  // a top-level client (its parent is a frame or the root)
  Window root = 0, parent = 0;
  Window* raw = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(c_.Dpy(), w, &root, &parent, &raw, &n)) return kNoWindow;
  XPtr<Window> children(raw);
  return parent == root ? kNoWindow : parent;
}

WindowId X11Windows::WindowAtPoint(Point p) {
  if (c_.Lost()) return kNoWindow;
  X11ErrorTrap trap(c_);
  // Walk down from the root, each time into the front-most viewable InputOutput child that
  // holds the point.
  std::vector<Window> path;
  Window current = c_.RootWin();
  int originX = 0, originY = 0;  // current's inner top-left on the screen
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    Window next = 0;
    for (Window child : ChildrenFrontFirst(current)) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(c_.Dpy(), child, &a)) continue;
      if (a.map_state != IsViewable || a.c_class != InputOutput) continue;
      const int left = originX + a.x, top = originY + a.y;
      const int outerW = a.width + 2 * a.border_width, outerH = a.height + 2 * a.border_width;
      if (p.x >= left && p.x < left + outerW && p.y >= top && p.y < top + outerH) {
        next = child;
        originX = left + a.border_width;
        originY = top + a.border_width;
        break;
      }
    }
    if (!next) break;
    path.push_back(next);
    current = next;
  }
  if (path.empty()) return kNoWindow;
  // Inside a client: the deepest window. On a frame's decoration: the frame's client.
  for (Window w : path) {
    if (IsClient(w)) return path.back();
  }
  if (Window client = ClientOf(path.front())) return client;
  return path.back();
}

WindowId X11Windows::Foreground() {
  if (c_.Lost()) return kNoWindow;
  std::optional<std::vector<unsigned long>> active;
  if (WindowManagerAnd(c_.Atoms().netActiveWindow, XA_WINDOW, active) && active)
    return active->empty() ? kNoWindow : (*active)[0];
  X11ErrorTrap trap(c_);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(c_.Dpy(), &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == c_.RootWin()) return kNoWindow;
  // The top-level window that holds the focus window.
  for (Window w = focus; w;) {
    if (IsClient(w)) return w;
    Window root = 0, parent = 0;
    Window* raw = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(c_.Dpy(), w, &root, &parent, &raw, &n)) return kNoWindow;
    XPtr<Window> children(raw);
    if (parent == root) return w;
    w = parent;
  }
  return kNoWindow;
}

void X11Windows::Activate(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return;
  X11ErrorTrap trap(c_);
  Display* dpy = c_.Dpy();
  if (WindowManager()) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = c_.Atoms().netActiveWindow;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;  // source: a pager, which the window manager obeys
    ev.xclient.data.l[1] = CurrentTime;
    ev.xclient.data.l[2] = 0;
    XSendEvent(dpy, c_.RootWin(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  } else {
    XRaiseWindow(dpy, w);
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
  }
  trap.Failed(true);  // waits for the server; an error means the window is gone or hidden
}

WindowId X11Windows::Root() {
  return c_.RootWin();
}

}  // namespace kelvora::x11
