#pragma once
// One video stream from a PipeWire node, taken on a thread of its own: raw BGRx (or BGRA)
// frames in memory buffers, the newest kept and handed out under a lock, and the pointer's
// place from the stream's cursor metadata. Any (remote, node) pair serves: the portal's
// OpenPipeWireRemote fd and stream node, or a node of the default PipeWire daemon (a test
// taking screenshots through a compositor's own screen cast). Includes no PipeWire header.
//
//   std::string error;
//   auto stream = PipeWireStream::Open(fd, node, error);  // fd -1: the default daemon
//   WaylandFrame frame;
//   if (stream && stream->WaitForFrame(0, 2000, frame)) { ... frame.pixels ... }
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Types.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora {

class PipeWireStream {
 public:
  // Frames come as the screen changes, at most this many a second: GNOME's compositor copies
  // the whole monitor into each.
  static constexpr std::uint32_t kMaxFramesPerSecond = 15;

  // Connects to the PipeWire remote `fd` (owned from here on, closed on failure too; -1 for
  // the daemon PipeWire finds itself) and to the node `node` on it. nullptr, with the reason in
  // `error`, when PipeWire cannot be reached; a node that never streams ends later (Ended).
  static std::unique_ptr<PipeWireStream> Open(int fd, std::uint32_t node, std::string& error);
  ~PipeWireStream();
  PipeWireStream(const PipeWireStream&) = delete;
  PipeWireStream& operator=(const PipeWireStream&) = delete;

  // The size of the frames agreed on with the node; {0, 0} before.
  Point Size();
  // The newest frame; false before the first.
  bool LatestFrame(WaylandFrame& frame);
  // Waits up to timeoutMs for a frame whose sequence is above `after`; false when none came
  // or the stream ended.
  bool WaitForFrame(std::uint64_t after, std::uint32_t timeoutMs, WaylandFrame& frame);
  // Where the cursor metadata last put the pointer, in frame pixels; nullopt before any, or
  // while the pointer is off this monitor.
  std::optional<Point> CursorPosition();
  // The stream failed or the node went away; `reason` says how.
  bool Ended(std::string* reason = nullptr);

  struct Impl;

 private:
  explicit PipeWireStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvora
