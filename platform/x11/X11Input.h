#pragma once
// Synthetic input through XTest (cursor motion in screen pixels, buttons, keys) and the state of
// the pointer, buttons and keys as the server sees it.
#include "platform/Platform.h"
#include "platform/x11/X11Connection.h"

namespace kelvora::x11 {

class X11Input : public InputService {
 public:
  explicit X11Input(const X11Connection& connection);

  void MoveCursor(std::int32_t x, std::int32_t y) override;
  void SendButton(MouseButton button, bool down) override;
  void SendKey(Key key, bool down) override;
  Point CursorPos() override;
  bool IsButtonDown(MouseButton physical) override;
  bool IsKeyDown(Key key) override;
  bool ButtonsSwapped() override;

  // Whether the server has the XTest extension (without it nothing is sent).
  bool HasXTest() const { return xtest_; }

 private:
  // The logical button a physical one is mapped to (1..5), or 0.
  int LogicalButton(int physical);

  const X11Connection& c_;
  bool xtest_ = false;
};

}  // namespace kelvora::x11
