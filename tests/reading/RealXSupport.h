#pragma once
// Helpers of the real-X reading tests: an Xvfb display with Kelvora's X11 desktop on it as the
// platform, a recording wrapper around the X input service, the table's truth from its /state,
// and waiting for a top-level window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "platform/x11/X11Desktop.h"
#include "screen/GameScreen.h"
#include "tests/support/Process.h"
#include "tests/support/TableState.h"
#include "tests/support/XvfbServer.h"

// X headers last: their macros (None, Bool) clash with the test framework.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelvora::reading_test {

// Passes everything on to the real input service and keeps a log of the keys sent.
class RecordingInput : public InputService {
 public:
  explicit RecordingInput(InputService& real) : real_(real) {}
  void MoveCursor(std::int32_t x, std::int32_t y) override { real_.MoveCursor(x, y); }
  void SendButton(MouseButton b, bool down) override { real_.SendButton(b, down); }
  void SendKey(Key key, bool down) override {
    keys.emplace_back(key, down);
    real_.SendKey(key, down);
  }
  Point CursorPos() override { return real_.CursorPos(); }
  bool IsButtonDown(MouseButton b) override { return real_.IsButtonDown(b); }
  bool IsKeyDown(Key key) override { return real_.IsKeyDown(key); }
  bool ButtonsSwapped() override { return real_.ButtonsSwapped(); }
  std::vector<std::pair<Key, bool>> keys;

 private:
  InputService& real_;
};

// An Xvfb display with its window manager, Kelvora's X11 desktop on it as the platform (the keys
// it sends recorded) and the screen reader's state fresh; all of it ends with the object, the
// server last.
class RealXDesktop {
 public:
  explicit RealXDesktop(const testing::XvfbOptions& options) : x_(options) {
    if (!x_.Ok()) return;
    desktop_ = X11Desktop::Open(x_.DisplayName().c_str());
    if (!desktop_) return;
    input_.emplace(desktop_->Input());
    Platform p = desktop_->AsPlatform();
    p.input = &*input_;
    platform_.emplace(p);
    ResetScreenState();
  }
  ~RealXDesktop() { ResetScreenState(); }
  RealXDesktop(const RealXDesktop&) = delete;
  RealXDesktop& operator=(const RealXDesktop&) = delete;

  bool Ok() const { return platform_.has_value(); }
  std::string Error() const {
    return x_.Ok() ? "no connection to the display " + x_.DisplayName() : x_.Error();
  }
  const testing::XvfbServer& Server() const { return x_; }
  // The keys sent through the platform so far, in order.
  const std::vector<std::pair<Key, bool>>& Keys() const { return input_->keys; }

 private:
  testing::XvfbServer x_;
  std::unique_ptr<X11Desktop> desktop_;
  std::optional<RecordingInput> input_;
  std::optional<ScopedPlatform> platform_;
};

inline const std::vector<std::pair<Key, bool>> kZoomReset = {
    {Key::Control, true}, {Key::Zero, true}, {Key::Zero, false}, {Key::Control, false}};

// What the table shows now, from its /state.
struct TableTruth {
  bool ok = false;
  int kind = 0;
  std::string signature;
  Hand hand;
};

inline TableTruth TruthOf(int port) {
  TableTruth t;
  const auto json = kelvora::testing::TableState(port);
  if (!json || !json->contains("signature") || !json->contains("hand") || !json->contains("kind"))
    return t;
  t.kind = json->at("kind").get<int>();
  t.signature = json->at("signature").get<std::string>();
  for (const auto& card : json->at("hand")) {
    t.hand.emplace_back(card.at("rank").get<int>(), card.at("extra").get<bool>());
  }
  t.ok = true;
  return t;
}

// The first top-level window whose title contains title and class contains cls.
inline WindowId TopLevelWindow(const std::string& title, const std::string& cls) {
  WindowService& ws = *ThePlatform().windows;
  for (WindowId w : ws.TopLevelWindows()) {
    if (ws.Title(w).find(title) != std::string::npos &&
        ws.ClassName(w).find(cls) != std::string::npos)
      return w;
  }
  return kNoWindow;
}

// With KELVORA_TEST_SHOTS set to a folder, a screenshot of each stage goes there.
inline void Shot(const testing::XvfbServer& x, const std::string& name) {
  if (const char* dir = std::getenv("KELVORA_TEST_SHOTS")) {
    x.Screenshot(std::string(dir) + "/reading_" + name + ".png");
  }
}

// Searches the game area the way the controller does, a call every 100 ms, until it is found.
inline bool SearchUntilFound(GameScreen& gs, std::chrono::milliseconds timeout) {
  return testing::WaitFor(
      [&] {
        if (gs.FindGameArea()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return false;
      },
      timeout);
}

// A plain 900 x 700 window of another program, listening for key presses.
class OtherWindow {
 public:
  OtherWindow(const std::string& display, int x, int y) : dpy_(XOpenDisplay(display.c_str())) {
    if (!dpy_) return;
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), x, y, 900, 700, 0, 0, 0x336699);
    XStoreName(dpy_, win_, "Notes");
    XClassHint cls{const_cast<char*>("notes"), const_cast<char*>("Notes")};
    XSetClassHint(dpy_, win_, &cls);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = 900;
    hints.height = 700;
    XSetWMNormalHints(dpy_, win_, &hints);
    XSelectInput(dpy_, win_, KeyPressMask | KeyReleaseMask);
    XMapWindow(dpy_, win_);
    XFlush(dpy_);
  }
  ~OtherWindow() {
    if (!dpy_) return;
    XDestroyWindow(dpy_, win_);
    XCloseDisplay(dpy_);
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  bool Ok() const { return dpy_ != nullptr; }
  // Key events that reached the window so far.
  int KeyEvents() {
    XEvent e;
    while (XCheckWindowEvent(dpy_, win_, KeyPressMask | KeyReleaseMask, &e)) ++keys_;
    return keys_;
  }

 private:
  Display* dpy_;
  Window win_ = 0;
  int keys_ = 0;
};

}  // namespace kelvora::reading_test
