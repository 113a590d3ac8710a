#include "platform/x11/X11Connection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace kelvora::x11 {

namespace {

// Process-wide error bookkeeping of the X layer. Xlib's handlers are global; errors of our own
// connections are counted here, errors of connections that others opened (the toolkit's) go to
// the handler that was in force before ours.
struct X11ErrorState {
  struct Entry {
    Display* dpy = nullptr;
    unsigned long errors = 0;
    bool lost = false;
  };
  std::mutex mutex;
  std::vector<Entry> displays;
  XErrorHandler foreignError = nullptr;
  XIOErrorHandler foreignIOError = nullptr;
  bool announcedLoss = false;  // the one line about a lost server is written

  Entry* Find(Display* dpy) {
    for (auto& e : displays) {
      if (e.dpy == dpy) return &e;
    }
    return nullptr;
  }
};

X11ErrorState& State() {
  static X11ErrorState state;
  return state;
}

int OnError(Display* dpy, XErrorEvent* event) {
  X11ErrorState& s = State();
  XErrorHandler forward = nullptr;
  {
    std::lock_guard lock(s.mutex);
    if (auto* e = s.Find(dpy)) {
      ++e->errors;
      return 0;
    }
    forward = s.foreignError;
  }
  return forward ? forward(dpy, event) : 0;
}

int OnIOError(Display* dpy) {
  X11ErrorState& s = State();
  XIOErrorHandler forward = nullptr;
  {
    std::lock_guard lock(s.mutex);
    // One line for the lost server, whichever connection notices first: ours (the process
    // goes on, the services answer empty) or the toolkit's (whose handler ends the process).
    if (!s.announcedLoss) {
      std::fprintf(stderr, "kelvora: lost the connection to the X server %s\n", DisplayString(dpy));
      std::fflush(stderr);
      s.announcedLoss = true;
    }
    if (auto* e = s.Find(dpy)) {
      e->lost = true;
      return 0;
    }
    forward = s.foreignIOError;
  }
  return forward ? forward(dpy) : 0;
}

// Called by Xlib after OnIOError; returning keeps the process alive with the connection
// marked broken, so the services answer empty from then on.
void OnIOErrorExit(Display* dpy, void*) {
  X11ErrorState& s = State();
  std::lock_guard lock(s.mutex);
  if (auto* e = s.Find(dpy)) e->lost = true;
}

// Puts our handlers in force, remembering whatever was there before (for other connections).
// Cheap; done again whenever a trap is set, since a toolkit started later may have replaced
// them.
void InstallHandlers() {
  X11ErrorState& s = State();
  const XErrorHandler previous = XSetErrorHandler(OnError);
  const XIOErrorHandler previousIO = XSetIOErrorHandler(OnIOError);
  std::lock_guard lock(s.mutex);
  if (previous != OnError) s.foreignError = previous;
  if (previousIO != OnIOError) s.foreignIOError = previousIO;
}

unsigned long ErrorCount(Display* dpy, bool* lost) {
  X11ErrorState& s = State();
  std::lock_guard lock(s.mutex);
  auto* e = s.Find(dpy);
  if (lost) *lost = e ? e->lost : true;
  return e ? e->errors : 0;
}

const char* const kTypeNames[X11Atoms::kTypeCount] = {
    "_NET_WM_WINDOW_TYPE_NORMAL",        "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",       "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",       "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",       "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_SPLASH",        "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_COMBO",         "_NET_WM_WINDOW_TYPE_DND",
};

}  // namespace

std::unique_ptr<X11Connection> X11Connection::Open(const char* name) {
  if (!name || !*name) name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* dpy = XOpenDisplay(name);
  if (!dpy) return nullptr;
  return std::unique_ptr<X11Connection>(new X11Connection(dpy, name));
}

X11Connection::X11Connection(Display* dpy, std::string name) : dpy_(dpy), name_(std::move(name)) {
  {
    X11ErrorState& s = State();
    std::lock_guard lock(s.mutex);
    s.displays.push_back({dpy_, 0, false});
  }
  InstallHandlers();
  XSetIOErrorExitHandler(dpy_, OnIOErrorExit, nullptr);
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);

  const char* names[] = {"_NET_SUPPORTING_WM_CHECK",
                         "_NET_CLIENT_LIST_STACKING",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_WM_NAME",
                         "UTF8_STRING",
                         "WM_STATE",
                         "_NET_FRAME_EXTENTS",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_HIDDEN",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_PID"};
  constexpr int kNamed = sizeof names / sizeof names[0];
  char* all[kNamed + X11Atoms::kTypeCount];
  for (int i = 0; i < kNamed; ++i) all[i] = const_cast<char*>(names[i]);
  for (int i = 0; i < X11Atoms::kTypeCount; ++i) all[kNamed + i] = const_cast<char*>(kTypeNames[i]);
  Atom atoms[kNamed + X11Atoms::kTypeCount] = {};
  XInternAtoms(dpy_, all, kNamed + X11Atoms::kTypeCount, False, atoms);
  Atom* out[] = {&atoms_.netSupportingWmCheck,
                 &atoms_.netClientListStacking,
                 &atoms_.netActiveWindow,
                 &atoms_.netWmName,
                 &atoms_.utf8String,
                 &atoms_.wmState,
                 &atoms_.netFrameExtents,
                 &atoms_.netWmState,
                 &atoms_.netWmStateHidden,
                 &atoms_.netWmWindowType,
                 &atoms_.netWmPid};
  for (int i = 0; i < kNamed; ++i) *out[i] = atoms[i];
  std::copy(atoms + kNamed, atoms + kNamed + X11Atoms::kTypeCount, atoms_.windowTypes);
}

X11Connection::~X11Connection() {
  XCloseDisplay(dpy_);
  X11ErrorState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.displays, [&](const X11ErrorState::Entry& e) { return e.dpy == dpy_; });
}

bool X11Connection::Lost() const {
  bool lost = false;
  ErrorCount(dpy_, &lost);
  return lost;
}

X11ErrorTrap::X11ErrorTrap(const X11Connection& connection) : connection_(connection) {
  InstallHandlers();
  startCount_ = ErrorCount(connection_.Dpy(), nullptr);
}

X11ErrorTrap::~X11ErrorTrap() = default;

bool X11ErrorTrap::Failed(bool sync) {
  if (connection_.Lost()) return true;
  if (sync) XSync(connection_.Dpy(), False);
  bool lost = false;
  return ErrorCount(connection_.Dpy(), &lost) != startCount_ || lost;
}

}  // namespace kelvora::x11
