#pragma once
// A portal request and its answer: the method is called with a handle_token in its options,
// and the portal answers later with the Response signal of org.freedesktop.portal.Request on
// the request's object path (subscribed before the call, so no answer is missed). The thread
// that calls waits in its own thread-default main context.
#include <gio/gio.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/wayland/portal/GLibPtr.h"

namespace kelvora::portal {

inline constexpr const char* kPortalBus = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kRemoteDesktop = "org.freedesktop.portal.RemoteDesktop";
inline constexpr const char* kScreenCast = "org.freedesktop.portal.ScreenCast";

// Response codes of org.freedesktop.portal.Request.Response.
inline constexpr std::uint32_t kResponseSuccess = 0;
inline constexpr std::uint32_t kResponseCancelled = 1;  // the user said no
inline constexpr std::uint32_t kResponseEnded = 2;      // ended another way

struct PortalResponse {
  std::uint32_t code = kResponseEnded;
  GVariantPtr results;  // a{sv}; never null once answered
  std::string error;    // the call itself failed (no answer), or it was given up
  bool Succeeded() const { return error.empty() && code == kResponseSuccess; }
};

// The object path of the request a caller with the unique bus name `uniqueName` (":1.42")
// makes with `token`: /org/freedesktop/portal/desktop/request/1_42/TOKEN.
std::string RequestPath(const std::string& uniqueName, const std::string& token);
// A token not used before in this process ("kelvora1", "kelvora2", ...), also for session
// handle tokens.
std::string NewToken();
// The answer's code and results out of the Response signal's parameters "(ua{sv})".
PortalResponse ParseResponse(GVariant* parameters);

// Calls `method` of `interface` on the portal with the arguments `makeArgs` builds around the
// options it is handed (an a{sv} builder that holds the handle_token already; makeArgs adds
// its own options and consumes the builder with g_variant_new's "a{sv}"), then waits for the
// answer, iterating the calling thread's default main context. `cancel` set (and the context
// woken) gives the request up: the portal is told to close it.
PortalResponse CallRequest(GDBusConnection* connection, const char* interface, const char* method,
                           const std::function<GVariant*(GVariantBuilder* options)>& makeArgs,
                           const std::atomic<bool>& cancel);

// A string or unsigned option from an a{sv}; the fallback when absent or of another type.
std::string StringOption(GVariant* dict, const char* key, const std::string& fallback = {});
std::uint32_t UintOption(GVariant* dict, const char* key, std::uint32_t fallback = 0);

}  // namespace kelvora::portal
