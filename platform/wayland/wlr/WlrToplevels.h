#pragma once
// The windows the compositor lists through zwlr_foreign_toplevel_manager_v1: title, app id and
// whether each is the activated one. No places: the protocol tells none.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wayland/WaylandBackend.h"
#include "platform/wayland/wlr/WlrConnection.h"

namespace kelvora::wlr {

class WlrToplevels {
 public:
  explicit WlrToplevels(WlrConnection& connection);
  ~WlrToplevels();
  WlrToplevels(const WlrToplevels&) = delete;
  WlrToplevels& operator=(const WlrToplevels&) = delete;

  // Whether the compositor lists windows at all.
  bool Offered() const { return offered_; }
  // The activated window as last told (events are read by the connection's dispatch); an empty
  // one, not activated, when none is; nothing when the compositor lists no windows.
  std::optional<WaylandToplevel> Front() const;
  // Every window as last told, in the order they were announced.
  std::vector<WaylandToplevel> All() const;

  struct Entry;

 private:
  static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* handle);
  // A closed window leaves the list (its handle destroyed, as the protocol asks).
  static void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*);
  static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*);

  bool offered_ = false;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace kelvora::wlr
