#pragma once
// One connection to an X server, shared by the window, screen and input services: the Display,
// its root, the atoms they read, and the error handling that keeps a vanished window or a lost
// server from ending the process.
#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace kelvora::x11 {

struct X11Atoms {
  Atom netSupportingWmCheck = 0;
  Atom netClientListStacking = 0;
  Atom netActiveWindow = 0;
  Atom netWmName = 0;
  Atom utf8String = 0;
  Atom wmState = 0;
  Atom netFrameExtents = 0;
  Atom netWmState = 0;
  Atom netWmStateHidden = 0;
  Atom netWmWindowType = 0;
  Atom netWmPid = 0;
  // Window types, _NET_WM_WINDOW_TYPE_NORMAL first.
  static constexpr int kTypeCount = 14;
  Atom windowTypes[kTypeCount] = {};
};

class X11Connection {
 public:
  // Opens the named display ($DISPLAY when null); nullptr when it cannot be reached.
  static std::unique_ptr<X11Connection> Open(const char* name);
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* Dpy() const { return dpy_; }
  Window RootWin() const { return root_; }
  int ScreenNumber() const { return screen_; }
  const X11Atoms& Atoms() const { return atoms_; }
  const std::string& Name() const { return name_; }
  // True once the connection to the server broke; every service then answers empty.
  bool Lost() const;

 private:
  X11Connection(Display* dpy, std::string name);

  Display* dpy_ = nullptr;
  Window root_ = 0;
  int screen_ = 0;
  X11Atoms atoms_;
  std::string name_;
};

// Collects the X errors of one connection while in scope instead of letting them end the
// process. Replies to synchronous requests carry their errors with them; after asynchronous
// requests (raise, focus, send event) call Failed(true), which waits for the server first.
class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(const X11Connection& connection);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // True when an error arrived (or the connection broke) since the trap was set.
  bool Failed(bool sync = false);

 private:
  const X11Connection& connection_;
  unsigned long startCount_ = 0;
};

// Frees what Xlib hands out (XFree) when it goes out of scope.
template <typename T>
struct XFreeDeleter {
  void operator()(T* p) const {
    if (p) XFree(p);
  }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter<T>>;

}  // namespace kelvora::x11
