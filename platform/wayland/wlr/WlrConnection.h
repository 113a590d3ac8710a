#pragma once
// One connection to a wlroots compositor and the globals Kelvora binds on it: shared memory, the
// seat, the first output (the monitor that stands for the game window) and the managers of
// screencopy, virtual pointer and keyboard and foreign toplevel, each where offered. Events are
// read only inside Pump and DispatchUntil, on the caller's thread.
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/wayland/wlr/WlTypes.h"

namespace kelvora::wlr {

struct OutputInfo {
  std::string name;                    // "HEADLESS-1" (wl_output version 4), else empty
  std::int32_t width = 0, height = 0;  // the current mode
  std::int32_t scale = 1;
  std::int32_t transform = 0;
};

class WlrConnection {
 public:
  // Connects to display (a name in XDG_RUNTIME_DIR or an absolute path; empty: WAYLAND_DISPLAY)
  // and binds the globals; Ok() and Error() tell how it went. No event of a bound object is
  // dispatched before the next Pump, DispatchUntil or Sync: listeners set before then see all.
  explicit WlrConnection(const std::string& display);
  ~WlrConnection();
  WlrConnection(const WlrConnection&) = delete;
  WlrConnection& operator=(const WlrConnection&) = delete;

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }

  wl_display* Display() const { return display_.get(); }
  wl_shm* Shm() const { return shm_.get(); }
  wl_seat* Seat() const { return seat_.get(); }
  wl_output* Output() const { return output_.get(); }
  const OutputInfo& Info() const { return info_; }
  zwlr_screencopy_manager_v1* Screencopy() const { return screencopy_.get(); }
  zwlr_virtual_pointer_manager_v1* Pointers() const { return pointers_.get(); }
  zwp_virtual_keyboard_manager_v1* Keyboards() const { return keyboards_.get(); }
  zwlr_foreign_toplevel_manager_v1* Toplevels() const { return toplevels_.get(); }

  // Whether the compositor still talks to us and our output is still there.
  bool Alive() const;
  // Why not, for the status line; empty while alive.
  std::string Lost() const;
  // Sends what is queued and dispatches what has arrived, without waiting.
  bool Pump();
  // Dispatches events until done() holds; false when the connection failed or the time ran out.
  bool DispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // A round trip: everything sent so far has been handled by the compositor.
  bool Sync(std::chrono::milliseconds timeout);

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

  WlPtr<wl_display> display_;
  WlPtr<wl_registry> registry_;
  WlPtr<wl_shm> shm_;
  WlPtr<wl_seat> seat_;
  WlPtr<wl_output> output_;
  std::uint32_t outputName_ = 0;
  bool outputGone_ = false;
  OutputInfo info_;
  WlPtr<zwlr_screencopy_manager_v1> screencopy_;
  WlPtr<zwlr_virtual_pointer_manager_v1> pointers_;
  WlPtr<zwp_virtual_keyboard_manager_v1> keyboards_;
  WlPtr<zwlr_foreign_toplevel_manager_v1> toplevels_;
  std::string error_;
};

}  // namespace kelvora::wlr
