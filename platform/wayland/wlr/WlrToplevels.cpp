#include "platform/wayland/wlr/WlrToplevels.h"

#include <algorithm>
#include <cstdint>

namespace kelvora::wlr {

struct WlrToplevels::Entry {
  WlrToplevels* owner = nullptr;
  WlPtr<zwlr_foreign_toplevel_handle_v1> handle;
  WaylandToplevel told;     // as of the last "done"
  WaylandToplevel pending;  // changes since
};

namespace {

using Entry = WlrToplevels::Entry;

void OnTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
  static_cast<Entry*>(data)->pending.title = title ? title : "";
}
void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
  static_cast<Entry*>(data)->pending.appId = appId ? appId : "";
}
void OnOutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnOutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
  bool activated = false;
  const auto* s = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
    activated |= s[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
  static_cast<Entry*>(data)->pending.activated = activated;
}
void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
  auto* e = static_cast<Entry*>(data);
  e->told = e->pending;
}
void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

}  // namespace

WlrToplevels::WlrToplevels(WlrConnection& connection) {
  if (!connection.Toplevels()) return;
  offered_ = true;
  static const zwlr_foreign_toplevel_manager_v1_listener listener = {OnToplevel, OnFinished};
  zwlr_foreign_toplevel_manager_v1_add_listener(connection.Toplevels(), &listener, this);
}

WlrToplevels::~WlrToplevels() = default;

void WlrToplevels::OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                              zwlr_foreign_toplevel_handle_v1* handle) {
  auto* self = static_cast<WlrToplevels*>(data);
  auto entry = std::make_unique<Entry>();
  entry->owner = self;
  entry->handle.reset(handle);
  static const zwlr_foreign_toplevel_handle_v1_listener listener = {
      OnTitle, OnAppId, OnOutputEnter, OnOutputLeave, OnState, OnDone, OnClosed, OnParent};
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, entry.get());
  self->entries_.push_back(std::move(entry));
}

void WlrToplevels::OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
  auto* e = static_cast<Entry*>(data);
  std::erase_if(e->owner->entries_,
                [&](const std::unique_ptr<Entry>& other) { return other.get() == e; });
}

void WlrToplevels::OnFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  static_cast<WlrToplevels*>(data)->offered_ = false;
}

std::optional<WaylandToplevel> WlrToplevels::Front() const {
  if (!offered_) return std::nullopt;
  for (const auto& e : entries_)
    if (e->told.activated) return e->told;
  return WaylandToplevel{};
}

std::vector<WaylandToplevel> WlrToplevels::All() const {
  std::vector<WaylandToplevel> all;
  for (const auto& e : entries_) all.push_back(e->told);
  return all;
}

}  // namespace kelvora::wlr
