#pragma once
// A plain Xlib window made by a test on its own connection: placed, named, filled with known
// pixels, mapped with a wait for the server (and a window manager) to show it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/XDisplay.h"

namespace kelvora::testing {

// 0x00RRGGBB of a pixel in window coordinates.
using PixelPattern = std::function<std::uint32_t(int x, int y)>;

// A pattern whose every pixel differs from its neighbours in all three channels.
std::uint32_t DistinctPixel(int x, int y);

class TestWindow {
 public:
  // A window of w x h at (x, y) in parent (the root when 0). Not yet mapped.
  TestWindow(Display* dpy, int x, int y, int w, int h, Window parent = 0);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  Window Id() const { return id_; }
  void SetNetName(const std::string& utf8);
  void SetLegacyName(const std::string& latin1);
  void SetClass(const std::string& name, const std::string& cls);
  void SetCardinal(const char* property, unsigned long value);
  void SetAtoms(const char* property, std::initializer_list<const char*> atoms);
  // Maps it and waits until it is viewable (and framed, when a window manager runs).
  bool Map(bool expectFrame = false);
  // Paints the pattern over the whole window as its background, so the server shows it again
  // wherever the window is exposed (waits for the server).
  void Fill(const PixelPattern& pattern);
  void Destroy();
  // Waits for the next event of the given type on this window.
  bool WaitEvent(int type, XEvent& event, int timeoutMs = 5000);

 private:
  Display* dpy_;
  Window id_ = 0;
  int w_, h_;
};

}  // namespace kelvora::testing
