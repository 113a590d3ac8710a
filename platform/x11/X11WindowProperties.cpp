// The per-window properties: existence, state, type, names, rectangle and owner.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/x11/X11Windows.h"
#include "platform/x11/XcbReply.h"

namespace kelvora::x11 {

namespace {

// A Latin-1 byte is its own code point, so bytes below 0x80 pass through and the rest become two
// UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Conversion ends at n or at the
// first zero byte, whichever comes first.
std::string Latin1ToUtf8(const unsigned char* text, std::size_t n) {
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n && text[i]; ++i) {
    const unsigned char ch = text[i];
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      out += static_cast<char>(0xC0 | (ch >> 6));
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

}  // namespace

// Gives nullopt when the property is missing or has another type or format, so callers must still
// check for a list that is present but empty. Items past kMaxPropertyLongs are dropped, since the
// remaining count in after is not looked at.
std::optional<std::vector<unsigned long>> X11Windows::ReadCardinals(Window w, Atom property,
                                                                    Atom type) {
  if (!w) return std::nullopt;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  const int rc = XGetWindowProperty(c_.Dpy(), w, property, 0, kMaxPropertyLongs, False, type,
                                    &actualType, &format, &count, &after, &raw);
  XPtr<unsigned char> data(raw);
  if (rc != Success || actualType != type || format != 32 || !data) return std::nullopt;
  // Xlib hands out format 32 data as an array of C longs, eight bytes each on 64-bit Linux, so
  // reading it as 32-bit integers would give wrong items.
  const auto* items = reinterpret_cast<const unsigned long*>(data.get());
  return std::vector<unsigned long>(items, items + count);
}

// Only the presence of the wmState property matters: a read of length zero with any type accepted
// still reports the actual type, which is None when the property is absent.
bool X11Windows::IsClient(Window w) {
  if (!w) return false;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  const int rc = XGetWindowProperty(c_.Dpy(), w, c_.Atoms().wmState, 0, 0, False, AnyPropertyType,
                                    &actualType, &format, &count, &after, &raw);
  XPtr<unsigned char> data(raw);
  return rc == Success && actualType != None;
}

// Asks for the geometry merely because a window that is gone answers with an error, which shows up
// here as a null reply.
bool X11Windows::Exists(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return false;
  xcb_connection_t* x = XcbOf(c_.Dpy());
  return Await(x, xcb_get_geometry(x, static_cast<xcb_window_t>(w)), xcb_get_geometry_reply) !=
         nullptr;
}

bool X11Windows::IsVisible(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return false;
  xcb_connection_t* x = XcbOf(c_.Dpy());
  // Asked together, awaited together.
  const auto attributes = xcb_get_window_attributes(x, static_cast<xcb_window_t>(w));
  const auto state = AskProperty(x, w, c_.Atoms().netWmState, XA_ATOM, kMaxPropertyLongs);
  // Both answers are collected before either is judged, so an early return leaves no reply waiting
  // on the connection.
  const auto a = Await(x, attributes, xcb_get_window_attributes_reply);
  const auto states = AwaitCardinals(x, state, XA_ATOM);
  if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  return !(states && std::ranges::find(*states, c_.Atoms().netWmStateHidden) != states->end());
}

// Either sign is enough: the hidden atom in the netWmState list or IconicState in wmState. A
// window with neither property, or one already gone, counts as not minimised.
bool X11Windows::IsMinimised(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return false;
  xcb_connection_t* x = XcbOf(c_.Dpy());
  const auto netState = AskProperty(x, w, c_.Atoms().netWmState, XA_ATOM, kMaxPropertyLongs);
  const auto icccmState =
      AskProperty(x, w, c_.Atoms().wmState, c_.Atoms().wmState, kMaxPropertyLongs);
  const auto states = AwaitCardinals(x, netState, XA_ATOM);
  const auto wmState = AwaitCardinals(x, icccmState, c_.Atoms().wmState);
  if (states && std::ranges::find(*states, c_.Atoms().netWmStateHidden) != states->end())
    return true;
  // The first item of this property is the state; the one after it names an icon window.
  return wmState && !wmState->empty() && (*wmState)[0] == IconicState;
}

bool X11Windows::IsNormalType(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return false;
  X11ErrorTrap trap(c_);
  XWindowAttributes a;
  // Checks that the window exists. ReadCardinals gives nullopt both for a missing window and for a
  // missing type, and the latter is answered with true below.
  if (!XGetWindowAttributes(c_.Dpy(), w, &a)) return false;
  auto types = ReadCardinals(w, c_.Atoms().netWmWindowType, XA_ATOM);
  if (!types) return true;
  // The list is in order of preference; the first type we know decides.
  const Atom* known = c_.Atoms().windowTypes;
  for (unsigned long t : *types) {
    const Atom* hit = std::find(known, known + X11Atoms::kTypeCount, static_cast<Atom>(t));
    // A list holding an unknown atom, then one found at a later place in windowTypes, then
    // windowTypes[0] gives false: the unknown one is skipped and the second decides.
    if (hit != known + X11Atoms::kTypeCount) return hit == known;  // windowTypes[0] is NORMAL
  }
  return true;
}

// Prefers the UTF-8 netWmName; if that is missing, empty or of another type, falls back to the
// older WM_NAME, whose encoding varies and is turned into UTF-8 where it can be converted.
std::string X11Windows::Title(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return {};
  X11ErrorTrap trap(c_);
  {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* raw = nullptr;
    const int rc =
        XGetWindowProperty(c_.Dpy(), w, c_.Atoms().netWmName, 0, kMaxPropertyLongs, False,
                           c_.Atoms().utf8String, &actualType, &format, &count, &after, &raw);
    XPtr<unsigned char> data(raw);
    if (rc == Success && actualType == c_.Atoms().utf8String && format == 8 && data && count) {
      return std::string(reinterpret_cast<const char*>(data.get()), count);
    }
  }
  XTextProperty prop{};
  if (!XGetWMName(c_.Dpy(), w, &prop) || !prop.value) return {};
  XPtr<unsigned char> value(prop.value);
  if (prop.format != 8 || !prop.nitems) return {};
  if (prop.encoding == XA_STRING) return Latin1ToUtf8(prop.value, prop.nitems);
  if (prop.encoding != c_.Atoms().utf8String) {
    char** list = nullptr;
    int n = 0;
    // A positive result counts characters that could not be converted and still comes with a list,
    // so only negative results are errors.
    if (Xutf8TextPropertyToTextList(c_.Dpy(), &prop, &list, &n) >= Success && list) {
      std::string out;
      for (int i = 0; i < n; ++i) out += list[i];
      XFreeStringList(list);
      return out;
    }
  }
  // Reached by text already in UTF-8, and by text whose conversion gave no list, which is returned
  // byte for byte.
  return std::string(reinterpret_cast<const char*>(prop.value), prop.nitems);
}

std::string X11Windows::ClassName(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return {};
  // A window's class is set before it maps and stays (ICCCM): asked once while it is listed.
  if (const auto known = classNames_.find(w); known != classNames_.end()) return known->second;
  X11ErrorTrap trap(c_);
  XClassHint hint{};
  if (!XGetClassHint(c_.Dpy(), w, &hint)) return {};
  // XGetClassHint allocates the two strings separately, so the unused name needs an owner too.
  XPtr<char> name(hint.res_name);
  XPtr<char> cls(hint.res_class);
  std::string text = cls ? std::string(cls.get()) : std::string();
  // TopLevelWindows prunes classNames_ to the windows in listed_, so only those are stored. An
  // empty class is not kept, and a later call asks again.
  if (!text.empty() && listed_.contains(w)) classNames_[w] = text;
  return text;
}

bool X11Windows::GetRect(WindowId id, Rect& rect) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return false;
  xcb_connection_t* x = XcbOf(c_.Dpy());
  const auto xw = static_cast<xcb_window_t>(w);
  // The size, the place on the screen and the frame around it, asked together.
  const auto geometry = xcb_get_geometry(x, xw);
  // Translates the window's inner origin, which lies inside its border, to root coordinates; the
  // border is therefore subtracted on the left and top and added on the right and bottom.
  const auto place =
      xcb_translate_coordinates(x, xw, static_cast<xcb_window_t>(c_.RootWin()), 0, 0);
  const auto frame = AskProperty(x, w, c_.Atoms().netFrameExtents, XA_CARDINAL, kMaxPropertyLongs);
  const auto g = Await(x, geometry, xcb_get_geometry_reply);
  const auto p = Await(x, place, xcb_translate_coordinates_reply);
  const auto extents = AwaitCardinals(x, frame, XA_CARDINAL);
  if (!g || !p) return false;
  const int border = g->border_width;
  Rect r;
  r.left = p->dst_x - border;
  r.top = p->dst_y - border;
  // The right and bottom edges are exclusive: with dst_x 100, width 300 and border 2, left is 98
  // and right 402, so right - left is the outer width, 304.
  r.right = p->dst_x + g->width + border;
  r.bottom = p->dst_y + g->height + border;
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  if (extents && extents->size() >= 4) {
    // The limit is applied while the value is still an unsigned long, so a huge extent cannot turn
    // negative or overflow the edges when narrowed to 32 bits.
    auto clamp = [](unsigned long v) { return static_cast<std::int32_t>(std::min(v, 10000ul)); };
    r.left -= clamp((*extents)[0]);
    r.right += clamp((*extents)[1]);
    r.top -= clamp((*extents)[2]);
    r.bottom += clamp((*extents)[3]);
  }
  rect = r;
  return true;
}

std::uint32_t X11Windows::ProcessOf(WindowId id) {
  const Window w = ToWindow(id);
  if (!w || c_.Lost()) return 0;
  X11ErrorTrap trap(c_);
  // The pid its toolkit set (_NET_WM_PID); not every program sets it.
  const auto pid = ReadCardinals(w, c_.Atoms().netWmPid, XA_CARDINAL);
  return pid && !pid->empty() ? static_cast<std::uint32_t>((*pid)[0]) : 0;
}

// Climbs from the window towards the root until some window carries a pid, and that first pid
// decides.
bool X11Windows::IsOwnWindow(WindowId id) {
  Window w = ToWindow(id);
  if (!w || c_.Lost()) return false;
  X11ErrorTrap trap(c_);
  // Toolkits set the pid on the top-level window; look there for inner windows.
  for (int depth = 0; w && depth < kMaxTreeDepth; ++depth) {
    auto pid = ReadCardinals(w, c_.Atoms().netWmPid, XA_CARDINAL);
    if (pid && !pid->empty()) {
      if ((*pid)[0] != static_cast<unsigned long>(getpid())) return false;
      // The same pid on another machine is another program.
      XTextProperty machine{};
      if (XGetWMClientMachine(c_.Dpy(), w, &machine) && machine.value) {
        XPtr<unsigned char> value(machine.value);
        char host[HOST_NAME_MAX + 1] = {};
        // One byte less than the zeroed buffer is offered, so the name stays terminated even if it
        // is cut short.
        gethostname(host, sizeof host - 1);
        return std::string(reinterpret_cast<const char*>(machine.value), machine.nitems) == host;
      }
      // Without a machine name to compare, the matching pid alone is accepted.
      return true;
    }
    // A client without a pid ends the search, because the windows above it are usually the window
    // manager's frames and would tell nothing about its owner.
    if (IsClient(w)) return false;
    Window root = 0, parent = 0;
    Window* raw = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(c_.Dpy(), w, &root, &parent, &raw, &n)) return false;
    XPtr<Window> children(raw);
    // The root itself is never examined: reaching it sets w to 0, which ends the loop with false.
    w = parent == root ? 0 : parent;
  }
  return false;
}

}  // namespace kelvora::x11
