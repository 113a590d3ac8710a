#pragma once
// Owned GLib and GIO values for the test harness: a GObject (a D-Bus connection) and a GVariant
// (a call's reply) as the portal code holds them, and a GError slot, each released when its
// holder goes. Library
// `kelvora_test_gnome`.
#include <gio/gio.h>

#include <string>

#include "platform/wayland/portal/GLibPtr.h"

namespace kelvora::testing {

// The owning pointers of the portal code, which the harness's D-Bus calls hold too.
using portal::GObjectPtr;
using portal::GVariantPtr;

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
