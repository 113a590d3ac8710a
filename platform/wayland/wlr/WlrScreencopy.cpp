#include "platform/wayland/wlr/WlrScreencopy.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kelvora::wlr {

namespace {

// Formats of four bytes a pixel whose bytes are blue, green, red (little-endian XRGB and
// ARGB), or red, green, blue (XBGR, ABGR), the fourth unused.
bool IsBgrx(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888;
}
bool IsRgbx(std::uint32_t format) {
  return format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

// What the compositor says of one capture.
struct CaptureState {
  bool offered = false;  // a shared-memory buffer Kelvora reads
  std::uint32_t format = 0;
  std::int32_t width = 0, height = 0, stride = 0;
  bool described = false;  // every buffer kind is told (version 3), or the shm one (earlier)
  bool yInvert = false;
  bool ready = false;
  bool failed = false;
};

void OnBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, std::uint32_t stride) {
  auto* s = static_cast<CaptureState*>(data);
  if (s->offered || !(IsBgrx(format) || IsRgbx(format))) return;
  s->offered = true;
  s->format = format;
  s->width = static_cast<std::int32_t>(width);
  s->height = static_cast<std::int32_t>(height);
  s->stride = static_cast<std::int32_t>(stride);
}
void OnFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<CaptureState*>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void OnReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<CaptureState*>(data)->ready = true;
}
void OnFailed(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<CaptureState*>(data)->failed = true;
}
void OnDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t) {}
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  static_cast<CaptureState*>(data)->described = true;
}

const zwlr_screencopy_frame_v1_listener kFrameListener = {OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                          OnDamage, OnDmabuf, OnBufferDone};

void TurnUpsideDown(std::uint8_t* pixels, std::int32_t height, std::int32_t stride) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
  for (std::int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = pixels + static_cast<std::ptrdiff_t>(top) * stride;
    std::uint8_t* b = pixels + static_cast<std::ptrdiff_t>(bottom) * stride;
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
}

void SwapRedBlue(std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                 std::int32_t stride) {
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (std::int32_t x = 0; x < width; ++x, p += 4) std::swap(p[0], p[2]);
  }
}

}  // namespace

WlrScreencopy::~WlrScreencopy() = default;

WlrScreencopy::Buffer* WlrScreencopy::FreeBuffer(std::int32_t width, std::int32_t height,
                                                 std::int32_t stride, std::uint32_t format) {
  // A buffer of the size that no frame holds any more; buffers of another size, and held ones
  // beyond a few, are let go (a held one's memory stays with its frame).
  Buffer* free = nullptr;
  for (auto& b : buffers_) {
    if (b->width == width && b->height == height && b->stride == stride && b->format == format &&
        b->memory.use_count() == 1) {
      free = b.get();
      break;
    }
  }
  std::erase_if(buffers_, [&](const std::unique_ptr<Buffer>& b) {
    return b.get() != free && (b->width != width || b->height != height || b->stride != stride ||
                               b->format != format || buffers_.size() > 3);
  });
  if (free) return free;

  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  UniqueFd fd = MakeSharedFile("kelvora-screencopy", size);
  if (!fd.Valid()) return nullptr;
  void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (data == MAP_FAILED) return nullptr;
  auto buffer = std::make_unique<Buffer>();
  buffer->memory = std::make_shared<Mapping>(data, size);
  WlPtr<wl_shm_pool> pool(
      wl_shm_create_pool(connection_.Shm(), fd.Get(), static_cast<std::int32_t>(size)));
  buffer->buffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, width, height, stride, format));
  buffer->width = width;
  buffer->height = height;
  buffer->stride = stride;
  buffer->format = format;
  buffers_.push_back(std::move(buffer));
  return buffers_.back().get();
}

bool WlrScreencopy::Capture(WaylandFrame& frame, std::chrono::milliseconds timeout) {
  if (!connection_.Alive()) {
    error_ = connection_.Lost();
    return false;
  }
  CaptureState state;
  const bool tellsAll = zwlr_screencopy_manager_v1_get_version(connection_.Screencopy()) >=
                        ZWLR_SCREENCOPY_FRAME_V1_BUFFER_DONE_SINCE_VERSION;
  WlPtr<zwlr_screencopy_frame_v1> request(
      zwlr_screencopy_manager_v1_capture_output(connection_.Screencopy(), 0, connection_.Output()));
  zwlr_screencopy_frame_v1_add_listener(request.get(), &kFrameListener, &state);
  const bool described = connection_.DispatchUntil(
      [&] { return state.failed || (tellsAll ? state.described : state.offered); }, timeout);
  if (!described || state.failed || !state.offered || state.width <= 0 || state.height <= 0 ||
      state.stride < 4 * state.width) {
    error_ = !described     ? "the compositor did not describe the capture in time"
             : state.failed ? "the compositor refused the capture"
                            : "the compositor offers no shared-memory buffer of 32-bit pixels";
    return false;
  }
  Buffer* buffer = FreeBuffer(state.width, state.height, state.stride, state.format);
  if (!buffer || !buffer->buffer) {
    error_ = "no shared memory for the capture";
    return false;
  }
  zwlr_screencopy_frame_v1_copy(request.get(), buffer->buffer.get());
  if (!connection_.DispatchUntil([&] { return state.ready || state.failed; }, timeout) ||
      state.failed) {
    error_ = state.failed ? "the compositor failed the capture"
                          : "the compositor did not fill the capture in time";
    // The buffer may still be written to: it is not used again.
    std::erase_if(buffers_, [&](const std::unique_ptr<Buffer>& b) { return b.get() == buffer; });
    return false;
  }
  std::uint8_t* pixels = buffer->memory->Data();
  if (state.yInvert) TurnUpsideDown(pixels, state.height, state.stride);
  if (IsRgbx(state.format)) SwapRedBlue(pixels, state.width, state.height, state.stride);
  frame.width = state.width;
  frame.height = state.height;
  frame.stride = state.stride;
  frame.pixels = std::shared_ptr<const std::uint8_t[]>(buffer->memory, pixels);
  frame.sequence = ++sequence_;
  error_.clear();
  return true;
}

}  // namespace kelvora::wlr
