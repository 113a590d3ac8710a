#include "platform/wayland/portal/PortalInput.h"

#include "platform/wayland/portal/GLibPtr.h"
#include "platform/wayland/portal/PortalRequest.h"

namespace kelvora::portal {

namespace {

constexpr int kNotifyTimeoutMs = 2000;

bool Notify(GDBusConnection* connection, const char* method, GVariant* args, std::string& error) {
  GError* rawError = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(connection, kPortalBus, kPortalPath, kRemoteDesktop,
                                                method, args, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                kNotifyTimeoutMs, nullptr, &rawError));
  GErrorPtr failed(rawError);
  if (reply) return true;
  error = std::string(method) + ": " + (failed ? failed->message : "no answer");
  return false;
}

}  // namespace

std::int32_t EvdevButton(MouseButton button) {
  return button == MouseButton::Right ? 0x111 : 0x110;
}

std::int32_t Keysym(Key key) {
  switch (key) {
    case Key::Control:
      return 0xffe3;
    case Key::Zero:
      return 0x30;
    case Key::Minus:
      return 0x2d;
    case Key::Grave:
      return 0x60;
  }
  return 0;
}

bool NotifyPointerMotionAbsolute(GDBusConnection* connection, const std::string& session,
                                 std::uint32_t node, double x, double y, std::string& error) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  return Notify(connection, "NotifyPointerMotionAbsolute",
                g_variant_new("(oa{sv}udd)", session.c_str(), &options, node, x, y), error);
}

bool NotifyPointerButton(GDBusConnection* connection, const std::string& session,
                         std::int32_t button, bool down, std::string& error) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  return Notify(connection, "NotifyPointerButton",
                g_variant_new("(oa{sv}iu)", session.c_str(), &options, button, down ? 1u : 0u),
                error);
}

bool NotifyKeyboardKeysym(GDBusConnection* connection, const std::string& session,
                          std::int32_t keysym, bool down, std::string& error) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  return Notify(connection, "NotifyKeyboardKeysym",
                g_variant_new("(oa{sv}iu)", session.c_str(), &options, keysym, down ? 1u : 0u),
                error);
}

}  // namespace kelvora::portal
