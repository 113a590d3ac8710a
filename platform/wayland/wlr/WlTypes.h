#pragma once
// The Wayland and xkbcommon types this folder owns, each with the call that lets it go: the
// protocol's destroy request (or release, where the bound version has one), xkbcommon's unref.
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "platform/wayland/wlr/WlObject.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace kelvora::wlr {

inline void ReleaseOutput(wl_output* output) {
  if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) {
    wl_output_release(output);
  } else {
    wl_output_destroy(output);
  }
}

inline void ReleaseSeat(wl_seat* seat) {
  if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
    wl_seat_release(seat);
  } else {
    wl_seat_destroy(seat);
  }
}

#define KELVORA_WL_DESTROYER(T, destroy) \
  template <>                            \
  struct WlDestroyer<T> {                \
    void operator()(T* object) const {   \
      if (object) destroy(object);       \
    }                                    \
  };
KELVORA_WL_DESTROYER(wl_display, wl_display_disconnect)
KELVORA_WL_DESTROYER(wl_registry, wl_registry_destroy)
KELVORA_WL_DESTROYER(wl_shm, wl_shm_destroy)
KELVORA_WL_DESTROYER(wl_seat, ReleaseSeat)
KELVORA_WL_DESTROYER(wl_output, ReleaseOutput)
KELVORA_WL_DESTROYER(wl_callback, wl_callback_destroy)
KELVORA_WL_DESTROYER(wl_shm_pool, wl_shm_pool_destroy)
KELVORA_WL_DESTROYER(wl_buffer, wl_buffer_destroy)
KELVORA_WL_DESTROYER(zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy)
KELVORA_WL_DESTROYER(zwlr_screencopy_frame_v1, zwlr_screencopy_frame_v1_destroy)
KELVORA_WL_DESTROYER(zwlr_virtual_pointer_manager_v1, zwlr_virtual_pointer_manager_v1_destroy)
KELVORA_WL_DESTROYER(zwlr_virtual_pointer_v1, zwlr_virtual_pointer_v1_destroy)
KELVORA_WL_DESTROYER(zwp_virtual_keyboard_manager_v1, zwp_virtual_keyboard_manager_v1_destroy)
KELVORA_WL_DESTROYER(zwp_virtual_keyboard_v1, zwp_virtual_keyboard_v1_destroy)
KELVORA_WL_DESTROYER(zwlr_foreign_toplevel_manager_v1, zwlr_foreign_toplevel_manager_v1_destroy)
KELVORA_WL_DESTROYER(zwlr_foreign_toplevel_handle_v1, zwlr_foreign_toplevel_handle_v1_destroy)
KELVORA_WL_DESTROYER(xkb_context, xkb_context_unref)
KELVORA_WL_DESTROYER(xkb_keymap, xkb_keymap_unref)
KELVORA_WL_DESTROYER(xkb_state, xkb_state_unref)
#undef KELVORA_WL_DESTROYER

}  // namespace kelvora::wlr
