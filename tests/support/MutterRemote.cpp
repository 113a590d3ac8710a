#include "tests/support/MutterRemote.h"

#include <gio/gio.h>

#include <thread>

#include "tests/support/GnomeHeadless.h"

namespace kelvora::testing {

namespace {

constexpr const char* kRemoteName = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kRemoteSession = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr const char* kCastName = "org.gnome.Mutter.ScreenCast";
constexpr const char* kCastSession = "org.gnome.Mutter.ScreenCast.Session";
constexpr const char* kCastStream = "org.gnome.Mutter.ScreenCast.Stream";

std::string ObjectPath(const GVariantPtr& reply) {
  const gchar* path = nullptr;
  if (reply) g_variant_get(reply.get(), "(&o)", &path);
  return path ? path : "";
}

}  // namespace

MutterRemote::MutterRemote(GnomeHeadless& desktop) : desktop_(desktop) {
  SessionBus& bus = desktop_.Bus();
  remote_ = ObjectPath(bus.Call(kRemoteName, "/org/gnome/Mutter/RemoteDesktop", kRemoteName,
                                "CreateSession", nullptr, G_VARIANT_TYPE("(o)")));
  const GVariantPtr id =
      remote_.empty() ? nullptr : bus.Property(kRemoteName, remote_, kRemoteSession, "SessionId");
  if (!id) {
    error_ = "no remote-desktop session: " + bus.Error();
    return;
  }
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&properties, "{sv}", "remote-desktop-session-id",
                        g_variant_new_string(g_variant_get_string(id.get(), nullptr)));
  cast_ = ObjectPath(bus.Call(kCastName, "/org/gnome/Mutter/ScreenCast", kCastName, "CreateSession",
                              g_variant_new("(a{sv})", &properties), G_VARIANT_TYPE("(o)")));
  if (cast_.empty()) {
    error_ = "no screen-cast session: " + bus.Error();
    return;
  }
  // The primary monitor (an empty connector), the pointer not drawn into the frames.
  GVariantBuilder stream;
  g_variant_builder_init(&stream, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&stream, "{sv}", "cursor-mode", g_variant_new_uint32(0));
  stream_ = ObjectPath(bus.Call(kCastName, cast_, kCastSession, "RecordMonitor",
                                g_variant_new("(sa{sv})", "", &stream), G_VARIANT_TYPE("(o)")));
  if (stream_.empty()) {
    error_ = "no monitor stream: " + bus.Error();
    return;
  }
  SessionBus::Subscription added(bus, stream_, kCastStream, "PipeWireStreamAdded");
  if (!bus.Call(kRemoteName, remote_, kRemoteSession, "Start", nullptr, nullptr)) {
    error_ = "the session did not start: " + bus.Error();
    return;
  }
  const bool streamed = added.Wait(
      [&](GVariant* parameters) {
        g_variant_get(parameters, "(u)", &node_);
        return true;
      },
      std::chrono::seconds(10));
  if (!streamed) {
    error_ = "the monitor stream has no PipeWire node";
    return;
  }
  ok_ = true;
}

MutterRemote::~MutterRemote() {
  if (!remote_.empty())
    desktop_.Bus().Call(kRemoteName, remote_, kRemoteSession, "Stop", nullptr, nullptr,
                        std::chrono::seconds(2));
}

bool MutterRemote::Notify(const char* method, GVariant* params) {
  if (remote_.empty()) {
    g_variant_unref(g_variant_ref_sink(params));
    return false;
  }
  const bool sent =
      desktop_.Bus().Call(kRemoteName, remote_, kRemoteSession, method, params, nullptr) != nullptr;
  if (!sent) error_ = desktop_.Bus().Error();
  return sent;
}

bool MutterRemote::MoveTo(double x, double y) {
  return Notify("NotifyPointerMotionAbsolute", g_variant_new("(sdd)", stream_.c_str(), x, y));
}

bool MutterRemote::Button(bool down, int button) {
  return Notify("NotifyPointerButton", g_variant_new("(ib)", button, down));
}

bool MutterRemote::Click(double x, double y, int button) {
  if (!MoveTo(x, y)) return false;
  std::this_thread::sleep_for(kGap);
  if (!Button(true, button)) return false;
  std::this_thread::sleep_for(kGap);
  return Button(false, button);
}

bool MutterRemote::Key(std::uint32_t keysym, bool down) {
  return Notify("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, down));
}

bool MutterRemote::Tap(std::uint32_t keysym) {
  if (!Key(keysym, true)) return false;
  std::this_thread::sleep_for(kGap);
  return Key(keysym, false);
}

}  // namespace kelvora::testing
