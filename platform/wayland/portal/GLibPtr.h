#pragma once
// Owning pointers for the GLib objects the portal code holds: each is released once, on every
// path out.
#include <gio/gio.h>

#include <memory>

namespace kelvora::portal {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GVariantUnref {
  void operator()(GVariant* v) const {
    if (v) g_variant_unref(v);
  }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GErrorFree {
  void operator()(GError* e) const {
    if (e) g_error_free(e);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GMainContextUnref {
  void operator()(GMainContext* c) const {
    if (c) g_main_context_unref(c);
  }
};
using GMainContextPtr = std::unique_ptr<GMainContext, GMainContextUnref>;

// A signal subscription on a connection, dropped with the object.
class SignalSubscription {
 public:
  SignalSubscription() = default;
  SignalSubscription(GDBusConnection* connection, guint id) : connection_(connection), id_(id) {}
  ~SignalSubscription() { Reset(); }
  SignalSubscription(const SignalSubscription&) = delete;
  SignalSubscription& operator=(const SignalSubscription&) = delete;
  SignalSubscription(SignalSubscription&& other) noexcept { *this = std::move(other); }
  SignalSubscription& operator=(SignalSubscription&& other) noexcept {
    if (this != &other) {
      Reset();
      connection_ = other.connection_;
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  void Reset() {
    if (id_) g_dbus_connection_signal_unsubscribe(connection_, id_);
    id_ = 0;
  }

 private:
  GDBusConnection* connection_ = nullptr;
  guint id_ = 0;
};

}  // namespace kelvora::portal
