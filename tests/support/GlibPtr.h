#pragma once
// Owned GLib and GIO values for the test harness: a GObject (a D-Bus connection), a GVariant
// (a call's reply) and a GError, each released when its holder goes. Library
// `kelvora_test_gnome`.
#include <gio/gio.h>

#include <memory>
#include <string>

namespace kelvora::testing {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GVariantUnref {
  void operator()(GVariant* value) const {
    if (value) g_variant_unref(value);
  }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// A GError slot: pass Out() to a GLib call, read Message() after.
class GErrorSlot {
 public:
  GErrorSlot() = default;
  ~GErrorSlot() { Clear(); }
  GErrorSlot(const GErrorSlot&) = delete;
  GErrorSlot& operator=(const GErrorSlot&) = delete;
  GError** Out() {
    Clear();
    return &error_;
  }
  std::string Message() const { return error_ ? error_->message : std::string(); }

 private:
  void Clear() {
    if (error_) g_error_free(error_);
    error_ = nullptr;
  }
  GError* error_ = nullptr;
};

}  // namespace kelvora::testing
