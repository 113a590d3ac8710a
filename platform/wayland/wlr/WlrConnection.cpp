#include "platform/wayland/wlr/WlrConnection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvora::wlr {

namespace {

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
        std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void OutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, const char*, const char*, std::int32_t transform) {
  static_cast<OutputInfo*>(data)->transform = transform;
}
void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t) {
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* info = static_cast<OutputInfo*>(data);
  info->width = width;
  info->height = height;
}
void OutputDone(void*, wl_output*) {}
void OutputScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<OutputInfo*>(data)->scale = factor;
}
void OutputName(void* data, wl_output*, const char* name) {
  static_cast<OutputInfo*>(data)->name = name ? name : "";
}
void OutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputName, OutputDescription};

}  // namespace

WlrConnection::WlrConnection(const std::string& display)
    : display_(wl_display_connect(display.empty() ? nullptr : display.c_str())) {
  if (!display_) {
    error_ = "no Wayland compositor answers at " +
             (display.empty() ? std::string("WAYLAND_DISPLAY") : display);
    return;
  }
  registry_.reset(wl_display_get_registry(display_.get()));
  static const wl_registry_listener listener = {Global, GlobalRemove};
  wl_registry_add_listener(registry_.get(), &listener, this);
  // The round trip announces the globals, bound as they come. Their first events come with the
  // next dispatch, once the owners of the bound objects have set their listeners.
  if (!Sync(std::chrono::seconds(5))) {
    error_ = "the compositor did not answer";
    return;
  }
  if (output_) wl_output_add_listener(output_.get(), &kOutputListener, &info_);
  if (!shm_ || !seat_ || !output_) {
    error_ = "the compositor offers no shared memory, seat or output";
  } else if (!screencopy_) {
    error_ = "the compositor offers no screencopy (zwlr_screencopy_manager_v1)";
  } else if (!pointers_) {
    error_ = "the compositor offers no virtual pointer (zwlr_virtual_pointer_manager_v1)";
  }
}

WlrConnection::~WlrConnection() {
  if (toplevels_) zwlr_foreign_toplevel_manager_v1_stop(toplevels_.get());
  toplevels_.reset();
  keyboards_.reset();
  pointers_.reset();
  screencopy_.reset();
  output_.reset();
  seat_.reset();
  shm_.reset();
  registry_.reset();
  if (display_) wl_display_flush(display_.get());
}

void WlrConnection::Global(void* data, wl_registry* registry, std::uint32_t name,
                           const char* interface, std::uint32_t version) {
  auto* self = static_cast<WlrConnection*>(data);
  const auto is = [&](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
  if (is(wl_shm_interface) && !self->shm_) {
    self->shm_.reset(Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1));
  } else if (is(wl_seat_interface) && !self->seat_) {
    self->seat_.reset(Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5));
  } else if (is(wl_output_interface) && !self->output_) {
    self->output_.reset(Bind<wl_output>(registry, name, &wl_output_interface, version, 4));
    self->outputName_ = name;
  } else if (is(zwlr_screencopy_manager_v1_interface)) {
    self->screencopy_.reset(Bind<zwlr_screencopy_manager_v1>(
        registry, name, &zwlr_screencopy_manager_v1_interface, version, 3));
  } else if (is(zwlr_virtual_pointer_manager_v1_interface)) {
    self->pointers_.reset(Bind<zwlr_virtual_pointer_manager_v1>(
        registry, name, &zwlr_virtual_pointer_manager_v1_interface, version, 2));
  } else if (is(zwp_virtual_keyboard_manager_v1_interface)) {
    self->keyboards_.reset(Bind<zwp_virtual_keyboard_manager_v1>(
        registry, name, &zwp_virtual_keyboard_manager_v1_interface, version, 1));
  } else if (is(zwlr_foreign_toplevel_manager_v1_interface)) {
    self->toplevels_.reset(Bind<zwlr_foreign_toplevel_manager_v1>(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, version, 3));
  }
}

void WlrConnection::GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  auto* self = static_cast<WlrConnection*>(data);
  if (self->output_ && name == self->outputName_) self->outputGone_ = true;
}

bool WlrConnection::Alive() const {
  return display_ && wl_display_get_error(display_.get()) == 0 && !outputGone_;
}

std::string WlrConnection::Lost() const {
  if (!display_) return error_;
  if (const int code = wl_display_get_error(display_.get()); code != 0) {
    return code == EPROTO ? "the compositor refused a request and closed the connection"
                          : "the connection to the compositor was lost";
  }
  if (outputGone_) return "the captured monitor went away";
  return "";
}

bool WlrConnection::Pump() {
  return DispatchUntil([] { return false; }, std::chrono::milliseconds(0)) || Alive();
}

bool WlrConnection::DispatchUntil(const std::function<bool()>& done,
                                  std::chrono::milliseconds timeout) {
  wl_display* d = display_.get();
  if (!d) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (wl_display_dispatch_pending(d) < 0) return false;
    if (done()) return true;
    if (wl_display_prepare_read(d) != 0) continue;  // more queued: dispatch it first
    // A closed connection fails the flush with EPIPE without marking the display; the read
    // below then sees the end and marks it.
    if (wl_display_flush(d) < 0 && errno != EAGAIN && errno != EPIPE) {
      wl_display_cancel_read(d);
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd pfd{wl_display_get_fd(d), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready <= 0) {
      wl_display_cancel_read(d);
      if (ready < 0 && errno == EINTR) continue;
      return false;  // the time ran out, or poll failed
    }
    if (wl_display_read_events(d) < 0) return false;
  }
}

bool WlrConnection::Sync(std::chrono::milliseconds timeout) {
  wl_display* d = display_.get();
  if (!d) return false;
  bool done = false;
  static const wl_callback_listener listener = {
      [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
  WlPtr<wl_callback> callback(wl_display_sync(d));
  wl_callback_add_listener(callback.get(), &listener, &done);
  return DispatchUntil([&] { return done; }, timeout);
}

}  // namespace kelvora::wlr
