#pragma once
// How often a program's window is drawn on an X server, as the X DAMAGE extension sees it: each
// change of the window's pixels (its children's included) is reported as a rectangle with the
// server's time. Rectangles within a few milliseconds of each other belong to one repaint. What
// a compositor would have to compose again, on a server without one.
#include <sys/types.h>

#include <memory>
#include <string>

namespace kelvora {

class WindowDamage {
 public:
  struct Count {
    long repaints = 0;    // bursts of rectangles
    long rectangles = 0;  // as reported
    double pixels = 0;    // their area summed
  };

  // Watches the top-level window whose _NET_WM_PID is pid; Ok() false when there is none.
  WindowDamage(const std::string& display, pid_t pid);
  ~WindowDamage();
  WindowDamage(const WindowDamage&) = delete;
  WindowDamage& operator=(const WindowDamage&) = delete;

  bool Ok() const;
  // Reads what the server reported so far and adds it to the count.
  void Drain();
  // The count since the last Reset.
  Count Counted() const { return count_; }
  void Reset() { count_ = {}; }

 private:
  struct Server;
  std::unique_ptr<Server> server_;
  Count count_;
  unsigned long last_ = 0;
};

}  // namespace kelvora
