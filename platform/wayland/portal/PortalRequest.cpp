#include "platform/wayland/portal/PortalRequest.h"

namespace kelvora::portal {

namespace {

constexpr int kCallTimeoutMs = 10000;

struct Waiting {
  bool answered = false;
  PortalResponse response;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* parameters, gpointer data) {
  auto* waiting = static_cast<Waiting*>(data);
  if (waiting->answered) return;
  waiting->response = ParseResponse(parameters);
  waiting->answered = true;
}

SignalSubscription SubscribeResponse(GDBusConnection* connection, const std::string& path,
                                     Waiting& waiting) {
  const guint id = g_dbus_connection_signal_subscribe(
      connection, kPortalBus, "org.freedesktop.portal.Request", "Response", path.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, OnResponse, &waiting, nullptr);
  return SignalSubscription(connection, id);
}

void CloseRequest(GDBusConnection* connection, const std::string& path) {
  g_dbus_connection_call(connection, kPortalBus, path.c_str(), "org.freedesktop.portal.Request",
                         "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                         nullptr);
}

}  // namespace

std::string RequestPath(const std::string& uniqueName, const std::string& token) {
  std::string sender = uniqueName;
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string NewToken() {
  static std::atomic<unsigned> next{0};
  return "kelvora" + std::to_string(++next);
}

PortalResponse ParseResponse(GVariant* parameters) {
  PortalResponse response;
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
    response.error = "the portal's answer has an unknown form";
    response.results.reset(
        g_variant_ref_sink(g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)));
    return response;
  }
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response.code, &results);
  response.results.reset(results);
  return response;
}

PortalResponse CallRequest(GDBusConnection* connection, const char* interface, const char* method,
                           const std::function<GVariant*(GVariantBuilder* options)>& makeArgs,
                           const std::atomic<bool>& cancel) {
  const std::string token = NewToken();
  const char* unique = g_dbus_connection_get_unique_name(connection);
  std::string path = RequestPath(unique ? unique : "", token);
  Waiting waiting;
  SignalSubscription subscription = SubscribeResponse(connection, path, waiting);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  GError* rawError = nullptr;
  GVariantPtr reply(g_dbus_connection_call_sync(
      connection, kPortalBus, kPortalPath, interface, method, makeArgs(&options),
      G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &rawError));
  GErrorPtr error(rawError);
  if (!reply) {
    PortalResponse failed;
    failed.error = std::string(method) + ": " + (error ? error->message : "no answer");
    return failed;
  }
  const gchar* handle = nullptr;
  g_variant_get(reply.get(), "(&o)", &handle);
  // Portals older than the request-path scheme answer on a path of their own choosing.
  if (handle && path != handle) {
    path = handle;
    subscription = SubscribeResponse(connection, path, waiting);
  }
  GMainContext* context = g_main_context_get_thread_default();
  while (!waiting.answered && !cancel.load()) g_main_context_iteration(context, TRUE);
  if (!waiting.answered) {
    CloseRequest(connection, path);
    PortalResponse given;
    given.error = std::string(method) + ": given up";
    return given;
  }
  return std::move(waiting.response);
}

std::string StringOption(GVariant* dict, const char* key, const std::string& fallback) {
  if (!dict || !g_variant_is_of_type(dict, G_VARIANT_TYPE_VARDICT)) return fallback;
  GVariantPtr value(g_variant_lookup_value(dict, key, G_VARIANT_TYPE_STRING));
  if (!value) return fallback;
  return g_variant_get_string(value.get(), nullptr);
}

std::uint32_t UintOption(GVariant* dict, const char* key, std::uint32_t fallback) {
  if (!dict || !g_variant_is_of_type(dict, G_VARIANT_TYPE_VARDICT)) return fallback;
  GVariantPtr value(g_variant_lookup_value(dict, key, G_VARIANT_TYPE_UINT32));
  if (!value) return fallback;
  return g_variant_get_uint32(value.get());
}

}  // namespace kelvora::portal
