// The stream's PipeWire side: a thread loop with its context, core and stream; the formats
// offered (raw BGRx or BGRA in memory), the buffers and metadata asked for once a format is
// agreed, and the copy of each new frame into the newest one handed out.
#include "platform/wayland/pipewire/PipeWireStream.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace kelvora {

namespace {

// The largest cursor picture asked room for: a compositor sends no cursor metadata at all
// when the room offered does not reach the size it draws the cursor at (up to 384 x 384 at
// large cursor sizes and scales).
constexpr std::uint32_t kCursorMetaSide = 384;
constexpr std::uint32_t CursorMetaSize(std::uint32_t side) {
  return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + side * side * 4;
}

void InitPipeWireOnce() {
  static std::once_flag once;
  std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

struct LoopDeleter {
  void operator()(pw_thread_loop* loop) const { pw_thread_loop_destroy(loop); }
};
struct ContextDeleter {
  void operator()(pw_context* context) const { pw_context_destroy(context); }
};
struct CoreDeleter {
  void operator()(pw_core* core) const { pw_core_disconnect(core); }
};
struct StreamDeleter {
  void operator()(pw_stream* stream) const { pw_stream_destroy(stream); }
};

// Holds the loop's lock for a scope (the loop's thread runs the callbacks under it).
class LoopLock {
 public:
  explicit LoopLock(pw_thread_loop* loop) : loop_(loop) { pw_thread_loop_lock(loop_); }
  ~LoopLock() { pw_thread_loop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pw_thread_loop* loop_;
};

}  // namespace

struct PipeWireStream::Impl {
  // Destroyed in reverse: the stream before the core, the core before the context, the
  // context before the loop (whose thread is stopped first, in ~Impl).
  std::unique_ptr<pw_thread_loop, LoopDeleter> loop;
  std::unique_ptr<pw_context, ContextDeleter> context;
  std::unique_ptr<pw_core, CoreDeleter> core;
  std::unique_ptr<pw_stream, StreamDeleter> stream;
  spa_hook coreListener{};
  spa_hook streamListener{};
  // The loop thread's alone: the agreed format, and the pixels of the frame before the newest.
  spa_video_info_raw format{};
  std::shared_ptr<std::uint8_t[]> spare;
  std::size_t spareBytes = 0;

  std::mutex mutex;
  std::condition_variable frameCame;
  WaylandFrame newest;
  Point size;
  std::optional<Point> cursor;
  bool ended = false;
  std::string endReason;

  ~Impl() {
    if (loop) pw_thread_loop_stop(loop.get());
    stream.reset();
    core.reset();
    context.reset();
  }

  void End(const std::string& reason) {
    {
      std::lock_guard lock(mutex);
      if (ended) return;
      ended = true;
      endReason = reason;
    }
    frameCame.notify_all();
  }

  void OnFormat(const spa_pod* param);
  void OnProcess();
  void TakeCursor(spa_buffer* buffer);
  bool TakeFrame(spa_buffer* buffer);
};

namespace {

void OnStreamState(void* data, pw_stream_state, pw_stream_state state, const char* error) {
  auto* impl = static_cast<PipeWireStream::Impl*>(data);
  if (state == PW_STREAM_STATE_ERROR)
    impl->End(std::string("the screen stream failed: ") + (error ? error : "no reason given"));
  else if (state == PW_STREAM_STATE_UNCONNECTED)
    impl->End("the screen stream was closed");
}

void OnStreamParam(void* data, std::uint32_t id, const spa_pod* param) {
  if (id == SPA_PARAM_Format && param) static_cast<PipeWireStream::Impl*>(data)->OnFormat(param);
}

void OnStreamProcess(void* data) {
  static_cast<PipeWireStream::Impl*>(data)->OnProcess();
}

void OnCoreError(void* data, std::uint32_t id, int, int res, const char* message) {
  // Errors on the core itself (id 0) end the connection; others concern one object.
  if (id != PW_ID_CORE) return;
  static_cast<PipeWireStream::Impl*>(data)->End(std::string("PipeWire: ") +
                                                (message ? message : spa_strerror(res)));
}

const pw_stream_events kStreamEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = OnStreamState;
  events.param_changed = OnStreamParam;
  events.process = OnStreamProcess;
  return events;
}();

const pw_core_events kCoreEvents = [] {
  pw_core_events events{};
  events.version = PW_VERSION_CORE_EVENTS;
  events.error = OnCoreError;
  return events;
}();

}  // namespace

void PipeWireStream::Impl::OnFormat(const spa_pod* param) {
  std::uint32_t mediaType = 0, mediaSubtype = 0;
  if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video ||
      mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
    return;
  spa_video_info_raw raw{};
  if (spa_format_video_raw_parse(param, &raw) < 0) return;
  format = raw;
  {
    std::lock_guard lock(mutex);
    size = {static_cast<std::int32_t>(raw.size.width), static_cast<std::int32_t>(raw.size.height)};
  }
  std::uint8_t room[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof(room));
  const spa_pod* params[3];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
      SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  params[2] = static_cast<const spa_pod*>(
      spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                 SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
                                 SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64), CursorMetaSize(1),
                                                          CursorMetaSize(kCursorMetaSide))));
  pw_stream_update_params(stream.get(), params, 3);
}

void PipeWireStream::Impl::TakeCursor(spa_buffer* buffer) {
  auto* meta = static_cast<spa_meta_cursor*>(
      spa_buffer_find_meta_data(buffer, SPA_META_Cursor, sizeof(spa_meta_cursor)));
  if (!meta || !spa_meta_cursor_is_valid(meta)) return;
  std::lock_guard lock(mutex);
  const Point at{meta->position.x, meta->position.y};
  if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y)
    cursor.reset();
  else
    cursor = at;
}

bool PipeWireStream::Impl::TakeFrame(spa_buffer* buffer) {
  if (buffer->n_datas < 1) return false;
  const spa_data& d = buffer->datas[0];
  if (!d.data || !d.chunk || d.chunk->size == 0) return false;  // a cursor-only update
  if (d.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) return false;
  if (auto* header = static_cast<spa_meta_header*>(
          spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)));
      header && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED))
    return false;
  const std::int32_t width = static_cast<std::int32_t>(format.size.width);
  const std::int32_t height = static_cast<std::int32_t>(format.size.height);
  if (width <= 0 || height <= 0) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  const std::size_t stride =
      d.chunk->stride > 0 ? static_cast<std::size_t>(d.chunk->stride) : rowBytes;
  const std::size_t offset = d.chunk->offset % (d.maxsize ? d.maxsize : 1);
  if (stride < rowBytes || offset + stride * (height - 1) + rowBytes > d.maxsize) return false;
  const auto* from = static_cast<const std::uint8_t*>(d.data) + offset;

  // A frame's pixels are written over only once it is no longer the newest and no reader
  // holds it any more; the newest stays readable while the next one is copied.
  std::shared_ptr<std::uint8_t[]> pixels;
  if (spare && spare.use_count() == 1 && spareBytes == rowBytes * height) pixels = std::move(spare);
  spare.reset();
  if (!pixels) pixels.reset(new (std::nothrow) std::uint8_t[rowBytes * height]);
  if (!pixels) return false;
  if (stride == rowBytes) {
    std::memcpy(pixels.get(), from, rowBytes * height);
  } else {
    for (std::int32_t y = 0; y < height; ++y)
      std::memcpy(pixels.get() + rowBytes * y, from + stride * y, rowBytes);
  }
  {
    std::lock_guard lock(mutex);
    spare = std::const_pointer_cast<std::uint8_t[]>(std::move(newest.pixels));
    spareBytes = static_cast<std::size_t>(newest.stride) * newest.height;
    newest.width = width;
    newest.height = height;
    newest.stride = static_cast<std::int32_t>(rowBytes);
    newest.pixels = std::move(pixels);
    ++newest.sequence;
  }
  frameCame.notify_all();
  return true;
}

void PipeWireStream::Impl::OnProcess() {
  // Every buffer waiting is looked at for the cursor; only the last one with a picture is
  // copied.
  pw_buffer* withFrame = nullptr;
  while (pw_buffer* b = pw_stream_dequeue_buffer(stream.get())) {
    TakeCursor(b->buffer);
    const spa_data* d = b->buffer->n_datas ? &b->buffer->datas[0] : nullptr;
    if (d && d->chunk && d->chunk->size > 0) {
      if (withFrame) pw_stream_queue_buffer(stream.get(), withFrame);
      withFrame = b;
    } else {
      pw_stream_queue_buffer(stream.get(), b);
    }
  }
  if (!withFrame) return;
  TakeFrame(withFrame->buffer);
  pw_stream_queue_buffer(stream.get(), withFrame);
}

PipeWireStream::PipeWireStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PipeWireStream::~PipeWireStream() = default;

std::unique_ptr<PipeWireStream> PipeWireStream::Open(int fd, std::uint32_t node,
                                                     std::string& error) {
  InitPipeWireOnce();
  auto impl = std::make_unique<Impl>();
  impl->loop.reset(pw_thread_loop_new("kelvora-screen", nullptr));
  if (!impl->loop) {
    if (fd >= 0) close(fd);
    error = "PipeWire: no thread loop";
    return nullptr;
  }
  impl->context.reset(pw_context_new(pw_thread_loop_get_loop(impl->loop.get()), nullptr, 0));
  if (!impl->context) {
    if (fd >= 0) close(fd);
    error = "PipeWire: no context";
    return nullptr;
  }
  if (pw_thread_loop_start(impl->loop.get()) < 0) {
    if (fd >= 0) close(fd);
    error = "PipeWire: the thread loop did not start";
    return nullptr;
  }
  LoopLock lock(impl->loop.get());
  // pw_context_connect_fd takes the fd over, also when it fails.
  impl->core.reset(fd >= 0 ? pw_context_connect_fd(impl->context.get(), fd, nullptr, 0)
                           : pw_context_connect(impl->context.get(), nullptr, 0));
  if (!impl->core) {
    error = std::string("PipeWire: cannot connect: ") + std::strerror(errno);
    return nullptr;
  }
  pw_core_add_listener(impl->core.get(), &impl->coreListener, &kCoreEvents, impl.get());
  impl->stream.reset(
      pw_stream_new(impl->core.get(), "kelvora-screen",
                    pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                      PW_KEY_MEDIA_ROLE, "Screen", nullptr)));
  if (!impl->stream) {
    error = "PipeWire: no stream";
    return nullptr;
  }
  pw_stream_add_listener(impl->stream.get(), &impl->streamListener, &kStreamEvents, impl.get());

  std::uint8_t room[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(room, sizeof(room));
  spa_rectangle sizeDefault{1920, 1080}, sizeMin{1, 1}, sizeMax{16384, 16384};
  // Frames as the screen changes (a framerate of 0), at most kMaxFramesPerSecond: the
  // compositor copies the whole monitor into each one, and a look comes every 300 ms at most.
  spa_fraction rateDefault{0, 1}, rateMin{0, 1}, rateMax{kMaxFramesPerSecond, 1};
  spa_fraction maxDefault{kMaxFramesPerSecond, 1}, maxMin{1, 1}, maxMax{kMaxFramesPerSecond, 1};
  const spa_pod* params[1];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                             SPA_VIDEO_FORMAT_BGRA),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&sizeDefault, &sizeMin, &sizeMax),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rateDefault, &rateMin, &rateMax),
      SPA_FORMAT_VIDEO_maxFramerate, SPA_POD_CHOICE_RANGE_Fraction(&maxDefault, &maxMin, &maxMax)));
  const auto flags =
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS);
  if (pw_stream_connect(impl->stream.get(), PW_DIRECTION_INPUT, node, flags, params, 1) < 0) {
    error = "PipeWire: cannot connect the stream to node " + std::to_string(node);
    return nullptr;
  }
  return std::unique_ptr<PipeWireStream>(new PipeWireStream(std::move(impl)));
}

Point PipeWireStream::Size() {
  std::lock_guard lock(impl_->mutex);
  return impl_->size;
}

bool PipeWireStream::LatestFrame(WaylandFrame& frame) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->newest.pixels) return false;
  frame = impl_->newest;
  return true;
}

bool PipeWireStream::WaitForFrame(std::uint64_t after, std::uint32_t timeoutMs,
                                  WaylandFrame& frame) {
  std::unique_lock lock(impl_->mutex);
  const bool came = impl_->frameCame.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return impl_->ended || (impl_->newest.pixels && impl_->newest.sequence > after);
  });
  if (!came || !impl_->newest.pixels || impl_->newest.sequence <= after) return false;
  frame = impl_->newest;
  return true;
}

std::optional<Point> PipeWireStream::CursorPosition() {
  std::lock_guard lock(impl_->mutex);
  return impl_->cursor;
}

bool PipeWireStream::Ended(std::string* reason) {
  std::lock_guard lock(impl_->mutex);
  if (reason) *reason = impl_->endReason;
  return impl_->ended;
}

}  // namespace kelvora
