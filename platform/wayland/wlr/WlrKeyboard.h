#pragma once
// One virtual keyboard for the program's life (zwp_virtual_keyboard_v1) with a US keymap made by
// xkbcommon, so that the keys Kelvora sends (Control, 0, minus, grave) mean the same in every
// browser whatever the user's own layout; the modifiers are kept in an xkb state of our own and
// told after each key.
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "platform/wayland/wlr/WlrConnection.h"

namespace kelvora::wlr {

class WlrKeyboard {
 public:
  explicit WlrKeyboard(WlrConnection& connection);
  bool Ok() const { return keyboard_ && state_; }
  const std::string& Error() const { return error_; }
  bool KeyEvent(Key key, bool down);

 private:
  WlrConnection& connection_;
  WlPtr<xkb_context> context_;
  WlPtr<xkb_keymap> keymap_;
  WlPtr<xkb_state> state_;
  WlPtr<zwp_virtual_keyboard_v1> keyboard_;
  std::string error_;
};

// The evdev key code of a key Kelvora sends.
std::uint32_t EvdevCode(Key key);

}  // namespace kelvora::wlr
