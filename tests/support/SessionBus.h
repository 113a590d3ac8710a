#pragma once
// The test's own connection to a private session bus (GDBus): method calls with a deadline,
// whether a name has an owner, and the signals of one object read on a main context of the
// connection's own. Library `kelvora_test_gnome`.
#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/GlibPtr.h"

namespace kelvora::testing {

class SessionBus {
 public:
  // Connects to the bus at address ("unix:path=..."); Ok() says whether it did.
  explicit SessionBus(const std::string& address);
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool Ok() const { return connection_ != nullptr; }
  const std::string& Error() const { return error_; }
  GDBusConnection* Connection() const { return connection_.get(); }

  // Calls a method (params floating or null); the reply, or null with the reason in Error().
  GVariantPtr Call(const std::string& destination, const std::string& path,
                   const std::string& interface, const std::string& method, GVariant* params,
                   const GVariantType* replyType,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // A property of an object, or null.
  GVariantPtr Property(const std::string& destination, const std::string& path,
                       const std::string& interface, const std::string& name);
  // Whether a name on the bus has an owner now.
  bool HasOwner(const std::string& name);

  // A signal's parameters accepted or not (Subscription::Wait).
  using SignalFilter = std::function<bool(GVariant* parameters)>;
  class Subscription;

 private:
  GObjectPtr<GDBusConnection> connection_;
  std::string error_;
};

// The signals (path, interface, member) from the subscription on, kept on a main context of
// their own until Wait reads them: subscribe before the call that makes the signal come.
class SessionBus::Subscription {
 public:
  Subscription(SessionBus& bus, const std::string& path, const std::string& interface,
               const std::string& member);
  ~Subscription();
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  // The first signal since the subscription (or the last Wait) that filter accepts.
  bool Wait(const SignalFilter& filter, std::chrono::milliseconds timeout);

 private:
  static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer self);
  GDBusConnection* connection_;
  GMainContext* context_;
  guint id_ = 0;
  std::vector<GVariantPtr> pending_;
};

}  // namespace kelvora::testing
