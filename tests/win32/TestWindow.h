#pragma once
// Real Win32 windows made by a test: a window class that paints a known pattern over its whole
// client area and records the mouse presses it receives, and a message pump with a deadline.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace kelvora::testing {

// The pattern's colour at client pixel (x, y), as a capture reads it: blue, green, red.
struct Bgr {
  std::uint8_t blue, green, red;
  bool operator==(const Bgr&) const = default;
};
Bgr PatternAt(int x, int y);

// A mouse press a window received, in client coordinates; left is the logical (primary) one.
struct Press {
  bool left = true;
  int x = 0, y = 0;
  bool operator==(const Press&) const = default;
};

struct WindowLook {
  std::string title = "Kelvora test window";  // UTF-8
  DWORD style = WS_POPUP | WS_VISIBLE;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // with WS_CHILD: the parent; else the owner
  int x = 100, y = 100;   // outer rectangle, Windows' screen (or parent client) coordinates
  int width = 200, height = 150;
};

class TestWindow {
 public:
  explicit TestWindow(const WindowLook& look);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }
  WindowId Id() const;
  // The client area's top-left corner in Kelvora's screen coordinates.
  Point ClientOrigin() const;
  const std::vector<Press>& Presses() const;
  void Destroy();

  static const wchar_t* ClassName();

 private:
  HWND hwnd_ = nullptr;
};

// Dispatches this thread's messages until done() holds or 10 s have passed; done()'s last answer.
bool PumpUntil(const std::function<bool()>& done);

}  // namespace kelvora::testing
