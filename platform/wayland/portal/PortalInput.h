#pragma once
// Input through a started remote-desktop session: absolute motion on the stream's node, buttons
// as Linux evdev codes, keys as X keysyms. Each call returns once the portal has taken it; false
// with the reason when the portal refused it (the user did not allow remote interaction, the
// session has ended).
#include <gio/gio.h>

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace kelvora::portal {

// BTN_LEFT and BTN_RIGHT of linux/input-event-codes.h.
std::int32_t EvdevButton(MouseButton button);
// XK_Control_L, XK_0, XK_minus, XK_grave.
std::int32_t Keysym(Key key);

bool NotifyPointerMotionAbsolute(GDBusConnection* connection, const std::string& session,
                                 std::uint32_t node, double x, double y, std::string& error);
bool NotifyPointerButton(GDBusConnection* connection, const std::string& session,
                         std::int32_t button, bool down, std::string& error);
bool NotifyKeyboardKeysym(GDBusConnection* connection, const std::string& session,
                          std::int32_t keysym, bool down, std::string& error);

}  // namespace kelvora::portal
