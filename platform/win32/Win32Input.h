#pragma once
// Synthetic input through SendInput (absolute cursor moves over the virtual screen, buttons,
// keys) and the state of the cursor, buttons and keys.
#include "platform/Platform.h"

namespace kelvora::win32 {

class Win32Input : public InputService {
 public:
  // An absolute move whose value lands on the pixel (AbsoluteInputValue); the cursor ends on
  // the edge for a point off the virtual screen.
  void MoveCursor(std::int32_t x, std::int32_t y) override;
  // Physical buttons: Windows swaps the events of the left and right button itself when the
  // user has swapped them, as it does for the mouse's own.
  void SendButton(MouseButton button, bool down) override;
  void SendKey(Key key, bool down) override;
  Point CursorPos() override;
  // GetAsyncKeyState: the physical button, whatever it is mapped to.
  bool IsButtonDown(MouseButton physical) override;
  bool IsKeyDown(Key key) override;
  bool ButtonsSwapped() override;
};

// The virtual-key code of a key.
unsigned short VirtualKeyOf(Key key);

}  // namespace kelvora::win32
