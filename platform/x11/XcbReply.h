#pragma once
// Requests sent through XCB on Xlib's own connection, so that several can be asked at once and
// their answers awaited together: one wait for the server instead of one per request.
#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace kelvora::x11 {

struct XcbFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename Reply>
using XcbPtr = std::unique_ptr<Reply, XcbFree>;

inline xcb_connection_t* XcbOf(Display* dpy) {
  return XGetXCBConnection(dpy);
}

// The answer to one request (nullptr when the server sent an error or the connection broke).
// Every cookie asked for must be awaited once, so that no answer is left on the connection.
template <typename Reply, typename Cookie>
XcbPtr<Reply> Await(xcb_connection_t* c, Cookie cookie,
                    Reply* (*take)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
  xcb_generic_error_t* error = nullptr;
  XcbPtr<Reply> reply(take(c, cookie, &error));
  std::free(error);
  return reply;
}

// Await for an answer the server is already at work on and sends within microseconds: polled
// for without blocking for up to 200 us first (when another processor can run the server),
// which spares the wake-up a blocking wait costs for each of a row of quick answers.
template <typename Reply, typename Cookie>
XcbPtr<Reply> AwaitSoon(xcb_connection_t* c, Cookie cookie,
                        Reply* (*take)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
  static const bool spare = std::thread::hardware_concurrency() > 1;
  if (spare) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    do {
      void* reply = nullptr;
      xcb_generic_error_t* error = nullptr;
      if (xcb_poll_for_reply(c, cookie.sequence, &reply, &error)) {
        std::free(error);
        return XcbPtr<Reply>(static_cast<Reply*>(reply));
      }
    } while (!xcb_connection_has_error(c) && std::chrono::steady_clock::now() < until);
  }
  return Await(c, cookie, take);
}

inline xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, Window w, Atom property,
                                             Atom type, long maxLongs) {
  return xcb_get_property(c, 0, static_cast<xcb_window_t>(w), static_cast<xcb_atom_t>(property),
                          static_cast<xcb_atom_t>(type), 0, static_cast<std::uint32_t>(maxLongs));
}

// The 32-bit items of a property of the given type; nullopt when it is absent or of another type.
inline std::optional<std::vector<unsigned long>> AwaitCardinals(xcb_connection_t* c,
                                                                xcb_get_property_cookie_t cookie,
                                                                Atom type) {
  const auto reply = Await(c, cookie, xcb_get_property_reply);
  if (!reply || reply->type != type || reply->format != 32) return std::nullopt;
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  const int n = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<unsigned long>(items, items + n);
}

}  // namespace kelvora::x11
