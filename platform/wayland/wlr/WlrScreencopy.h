#pragma once
// The output's picture through zwlr_screencopy_manager_v1 into shared-memory buffers: one
// capture at a time, each waiting for the compositor's next frame of the output. A frame handed
// out keeps its buffer's memory (the buffer is not filled again while it is held), so no copy
// is made; XBGR buffers are swapped to BGRx and upside-down ones turned in place.
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/WaylandBackend.h"
#include "platform/wayland/wlr/WlrConnection.h"

namespace kelvora::wlr {

class WlrScreencopy {
 public:
  explicit WlrScreencopy(WlrConnection& connection) : connection_(connection) {}
  ~WlrScreencopy();
  WlrScreencopy(const WlrScreencopy&) = delete;
  WlrScreencopy& operator=(const WlrScreencopy&) = delete;

  // Takes a new picture of the output into frame (its sequence one more than the last); false
  // when the compositor failed the capture, offered no buffer Kelvora reads, or did not answer in
  // time. Why: LastError().
  bool Capture(WaylandFrame& frame, std::chrono::milliseconds timeout);
  const std::string& LastError() const { return error_; }

 private:
  struct Buffer {
    std::shared_ptr<Mapping> memory;
    WlPtr<wl_buffer> buffer;
    std::int32_t width = 0, height = 0, stride = 0;
    std::uint32_t format = 0;
  };
  Buffer* FreeBuffer(std::int32_t width, std::int32_t height, std::int32_t stride,
                     std::uint32_t format);

  WlrConnection& connection_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  std::uint64_t sequence_ = 0;
  std::string error_;
};

}  // namespace kelvora::wlr
