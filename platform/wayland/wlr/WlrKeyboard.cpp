#include "platform/wayland/wlr/WlrKeyboard.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/wayland/wlr/WlrPointer.h"

namespace kelvora::wlr {

namespace {
// xkb's key codes are evdev's plus 8.
constexpr std::uint32_t kXkbOffset = 8;
}  // namespace

std::uint32_t EvdevCode(Key key) {
  switch (key) {
    case Key::Control:
      return KEY_LEFTCTRL;
    case Key::Zero:
      return KEY_0;
    case Key::Minus:
      return KEY_MINUS;
    case Key::Grave:
      return KEY_GRAVE;
  }
  return KEY_RESERVED;
}

WlrKeyboard::WlrKeyboard(WlrConnection& connection) : connection_(connection) {
  if (!connection.Keyboards() || !connection.Seat()) {
    error_ = "the compositor offers no virtual keyboard (zwp_virtual_keyboard_manager_v1)";
    return;
  }
  context_.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  if (context_)
    keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (keymap_) state_.reset(xkb_state_new(keymap_.get()));
  if (!state_) {
    error_ = "no US keymap from xkbcommon (is xkb-data installed?)";
    return;
  }
  const std::unique_ptr<char, decltype(&std::free)> text(
      xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
  if (!text) {
    error_ = "xkbcommon did not write the keymap";
    return;
  }
  const std::size_t size = std::strlen(text.get()) + 1;
  UniqueFd fd = MakeSharedFile("kelvora-keymap", size);
  if (!fd.Valid() || ::write(fd.Get(), text.get(), size) != static_cast<ssize_t>(size)) {
    error_ = "no shared memory for the keymap";
    return;
  }
  keyboard_.reset(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection.Keyboards(),
                                                                          connection.Seat()));
  zwp_virtual_keyboard_v1_keymap(keyboard_.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd.Get(),
                                 static_cast<std::uint32_t>(size));
  connection.Pump();
}

bool WlrKeyboard::KeyEvent(Key key, bool down) {
  if (!Ok() || !connection_.Alive()) return false;
  const std::uint32_t code = EvdevCode(key);
  zwp_virtual_keyboard_v1_key(
      keyboard_.get(), EventTime(), code,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  xkb_state_update_key(state_.get(), code + kXkbOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  zwp_virtual_keyboard_v1_modifiers(
      keyboard_.get(), xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_DEPRESSED),
      xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LATCHED),
      xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED),
      xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE));
  return connection_.Pump();
}

}  // namespace kelvora::wlr
