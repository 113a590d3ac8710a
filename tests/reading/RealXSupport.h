#pragma once
// Helpers of the real-X reading tests: a recording wrapper around the X input service, the
// table's truth from its /state, and waiting for a top-level window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "screen/GameScreen.h"
#include "tests/support/XvfbServer.h"
#include "tests/table_app/TestSupport.h"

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
  const auto reply = tableapp_test::Http(port, "GET", "/state");
  const auto json = tableapp_test::Json::Parse(reply.body);
  if (!json || !json->Get("signature") || !json->Get("hand") || !json->Get("kind")) return t;
  t.kind = json->Get("kind")->Int();
  t.signature = json->Get("signature")->text;
  for (const auto& card : json->Get("hand")->items) {
    t.hand.emplace_back(card.Get("rank")->Int(), card.Get("extra")->boolean);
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

}  // namespace kelvora::reading_test
