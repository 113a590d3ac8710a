#include "platform/wayland/portal/PortalSession.h"

#include <gio/gunixfdlist.h>

namespace kelvora::portal {

namespace {

constexpr int kCallTimeoutMs = 10000;

// One property of the portal's interface; nullptr when not there.
GVariantPtr PortalProperty(GDBusConnection* connection, const char* interface, const char* name,
                           std::string* error) {
  GError* rawError = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(
      connection, kPortalBus, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, &rawError));
  GErrorPtr failed(rawError);
  if (!reply) {
    if (error) *error = failed ? failed->message : "no answer";
    return nullptr;
  }
  GVariant* value = nullptr;
  g_variant_get(reply.get(), "(v)", &value);
  return GVariantPtr(value);
}

std::uint32_t UintProperty(GDBusConnection* connection, const char* interface, const char* name) {
  GVariantPtr value = PortalProperty(connection, interface, name, nullptr);
  if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return 0;
  return g_variant_get_uint32(value.get());
}

// An (ii) option of an a{sv}; (0, 0) when absent or of another type.
Point PairOption(GVariant* dict, const char* key) {
  GVariantPtr value(g_variant_lookup_value(dict, key, G_VARIANT_TYPE("(ii)")));
  if (!value) return {};
  gint32 a = 0, b = 0;
  g_variant_get(value.get(), "(ii)", &a, &b);
  return {a, b};
}

}  // namespace

bool ReadPortalOffer(GDBusConnection* connection, PortalOffer& offer, std::string& error) {
  GVariantPtr version = PortalProperty(connection, kRemoteDesktop, "version", &error);
  if (!version || !g_variant_is_of_type(version.get(), G_VARIANT_TYPE_UINT32)) {
    if (error.empty()) error = "the portal's remote desktop tells no version";
    return false;
  }
  offer.remoteDesktopVersion = g_variant_get_uint32(version.get());
  offer.devices = UintProperty(connection, kRemoteDesktop, "AvailableDeviceTypes");
  offer.sources = UintProperty(connection, kScreenCast, "AvailableSourceTypes");
  offer.cursorModes = UintProperty(connection, kScreenCast, "AvailableCursorModes");
  return true;
}

bool ParseStartResults(GVariant* results, StartResult& out) {
  out = StartResult{};
  if (!results || !g_variant_is_of_type(results, G_VARIANT_TYPE_VARDICT)) return false;
  out.devices = UintOption(results, "devices");
  out.restoreToken = StringOption(results, "restore_token");
  GVariantPtr streams(g_variant_lookup_value(results, "streams", G_VARIANT_TYPE("a(ua{sv})")));
  if (!streams) return false;
  GVariantIter iter;
  g_variant_iter_init(&iter, streams.get());
  guint32 node = 0;
  GVariant* properties = nullptr;
  while (g_variant_iter_next(&iter, "(u@a{sv})", &node, &properties)) {
    GVariantPtr owned(properties);
    PortalStream stream;
    stream.node = node;
    stream.position = PairOption(properties, "position");
    stream.size = PairOption(properties, "size");
    out.streams.push_back(stream);
  }
  return !out.streams.empty();
}

PortalResponse PortalSession::Create() {
  const std::string sessionToken = NewToken();
  PortalResponse response = CallRequest(
      connection_, kRemoteDesktop, "CreateSession",
      [&](GVariantBuilder* options) {
        g_variant_builder_add(options, "{sv}", "session_handle_token",
                              g_variant_new_string(sessionToken.c_str()));
        return g_variant_new("(a{sv})", options);
      },
      cancel_);
  if (response.Succeeded()) {
    handle_ = StringOption(response.results.get(), "session_handle");
    if (handle_.empty()) response.error = "CreateSession: no session handle in the answer";
  }
  return response;
}

PortalResponse PortalSession::SelectDevices(std::uint32_t types, const GrantRequest& grant) {
  return CallRequest(
      connection_, kRemoteDesktop, "SelectDevices",
      [&](GVariantBuilder* options) {
        g_variant_builder_add(options, "{sv}", "types", g_variant_new_uint32(types));
        if (grant.persist) {
          g_variant_builder_add(options, "{sv}", "persist_mode", g_variant_new_uint32(2));
          if (!grant.restoreToken.empty())
            g_variant_builder_add(options, "{sv}", "restore_token",
                                  g_variant_new_string(grant.restoreToken.c_str()));
        }
        return g_variant_new("(oa{sv})", handle_.c_str(), options);
      },
      cancel_);
}

PortalResponse PortalSession::SelectSources(std::uint32_t cursorMode) {
  return CallRequest(
      connection_, kScreenCast, "SelectSources",
      [&](GVariantBuilder* options) {
        g_variant_builder_add(options, "{sv}", "types", g_variant_new_uint32(kSourceMonitor));
        g_variant_builder_add(options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
        if (cursorMode)
          g_variant_builder_add(options, "{sv}", "cursor_mode", g_variant_new_uint32(cursorMode));
        return g_variant_new("(oa{sv})", handle_.c_str(), options);
      },
      cancel_);
}

PortalResponse PortalSession::Start() {
  return CallRequest(
      connection_, kRemoteDesktop, "Start",
      [&](GVariantBuilder* options) {
        return g_variant_new("(osa{sv})", handle_.c_str(), "", options);
      },
      cancel_);
}

int PortalSession::OpenPipeWireRemote(std::string& error) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  GUnixFDList* rawList = nullptr;
  GError* rawError = nullptr;
  GVariantPtr reply(g_dbus_connection_call_with_unix_fd_list_sync(
      connection_, kPortalBus, kPortalPath, kScreenCast, "OpenPipeWireRemote",
      g_variant_new("(oa{sv})", handle_.c_str(), &options), G_VARIANT_TYPE("(h)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &rawList, nullptr, &rawError));
  GObjectPtr<GUnixFDList> list(rawList);
  GErrorPtr failed(rawError);
  if (!reply || !list) {
    error = std::string("OpenPipeWireRemote: ") + (failed ? failed->message : "no fd");
    return -1;
  }
  gint32 index = -1;
  g_variant_get(reply.get(), "(h)", &index);
  GError* fdError = nullptr;
  const int fd = g_unix_fd_list_get(list.get(), index, &fdError);  // a dup, ours
  GErrorPtr fdFailed(fdError);
  if (fd < 0)
    error = std::string("OpenPipeWireRemote: ") + (fdFailed ? fdFailed->message : "no fd");
  return fd;
}

void PortalSession::Close() {
  if (handle_.empty()) return;
  GVariantPtr reply(g_dbus_connection_call_sync(
      connection_, kPortalBus, handle_.c_str(), "org.freedesktop.portal.Session", "Close", nullptr,
      nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
  handle_.clear();
}

}  // namespace kelvora::portal
