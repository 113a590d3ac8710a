#include "tests/support/SessionBus.h"

#include <vector>

namespace kelvora::testing {

SessionBus::SessionBus(const std::string& address) {
  GErrorSlot error;
  connection_.reset(g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error.Out()));
  if (!connection_) error_ = "no session bus at " + address + ": " + error.Message();
  // The test process lives on after a component of the session goes.
  if (connection_) g_dbus_connection_set_exit_on_close(connection_.get(), FALSE);
}

SessionBus::~SessionBus() {
  if (connection_) g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
}

GVariantPtr SessionBus::Call(const std::string& destination, const std::string& path,
                             const std::string& interface, const std::string& method,
                             GVariant* params, const GVariantType* replyType,
                             std::chrono::milliseconds timeout) {
  if (!connection_) {
    if (params) g_variant_unref(g_variant_ref_sink(params));
    return nullptr;
  }
  GErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_sync(
      connection_.get(), destination.c_str(), path.c_str(), interface.c_str(), method.c_str(),
      params, replyType, G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(timeout.count()), nullptr,
      error.Out()));
  if (!reply) error_ = interface + "." + method + " on " + path + ": " + error.Message();
  return reply;
}

GVariantPtr SessionBus::Property(const std::string& destination, const std::string& path,
                                 const std::string& interface, const std::string& name) {
  GVariantPtr reply =
      Call(destination, path, "org.freedesktop.DBus.Properties", "Get",
           g_variant_new("(ss)", interface.c_str(), name.c_str()), G_VARIANT_TYPE("(v)"));
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply.get(), "(v)", &value);
  return GVariantPtr(value);
}

bool SessionBus::HasOwner(const std::string& name) {
  GVariantPtr reply =
      Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
           g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"));
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

SessionBus::Subscription::Subscription(SessionBus& bus, const std::string& path,
                                       const std::string& interface, const std::string& member)
    : connection_(bus.Connection()), context_(g_main_context_new()) {
  if (!connection_) return;
  // Signals are delivered on the context that is the thread's default at subscription.
  g_main_context_push_thread_default(context_);
  id_ = g_dbus_connection_signal_subscribe(connection_, nullptr, interface.c_str(), member.c_str(),
                                           path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                           &Subscription::OnSignal, this, nullptr);
  g_main_context_pop_thread_default(context_);
}

SessionBus::Subscription::~Subscription() {
  if (id_) g_dbus_connection_signal_unsubscribe(connection_, id_);
  // Whatever the unsubscription left queued runs now, while this object still exists.
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_unref(context_);
}

void SessionBus::Subscription::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                        const gchar*, GVariant* parameters, gpointer self) {
  auto* me = static_cast<Subscription*>(self);
  me->pending_.emplace_back(g_variant_ref(parameters));
}

bool SessionBus::Subscription::Wait(const SignalFilter& filter, std::chrono::milliseconds timeout) {
  if (!id_) return false;
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (g_main_context_iteration(context_, FALSE)) {
    }
    while (!pending_.empty()) {
      GVariantPtr first = std::move(pending_.front());
      pending_.erase(pending_.begin());
      if (filter(first.get())) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    g_usleep(5000);
  }
}

}  // namespace kelvora::testing
