#include "platform/wayland/wlr/WlrBackend.h"

#include <chrono>
#include <mutex>

#include "platform/wayland/wlr/WlrConnection.h"
#include "platform/wayland/wlr/WlrKeyboard.h"
#include "platform/wayland/wlr/WlrPointer.h"
#include "platform/wayland/wlr/WlrScreencopy.h"
#include "platform/wayland/wlr/WlrToplevels.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One capture waits for the compositor's next frame of the output (a few ms on a 60 Hz output);
// a compositor that has not answered by then is taken as stuck for this look.
constexpr auto kCaptureTimeout = 1000ms;
// Looks that come this close after a capture share its frame: the program's several questions
// of one look (the size, then the pixels) cost one capture.
constexpr auto kFrameReuse = 8ms;
// The compositor hands the virtual pointer's events to the window in the order they were sent,
// so none needs a gap: 100 clicks in each browser on sway, motion, press and release back to
// back, none lost (see README.md). The design's own hold still spaces press and release.
constexpr std::uint32_t kInputGapMs = 0;

class WlrBackend final : public WaylandBackend {
 public:
  explicit WlrBackend(const std::string& display)
      : connection_(display),
        screencopy_(connection_),
        pointer_(connection_),
        keyboard_(connection_),
        toplevels_(connection_) {}

  std::string OpenError() {
    if (!connection_.Ok()) return connection_.Error();
    if (!pointer_.Ok()) return "the compositor gave no virtual pointer";
    std::lock_guard lock(mutex_);
    // The output's mode and the windows' first list.
    if (!connection_.Sync(1000ms)) return "the compositor did not answer";
    // The first picture proves the capture works before the desktop is chosen.
    if (!CaptureLocked()) return "no capture of the output: " + screencopy_.LastError();
    return "";
  }

  Point MonitorSize() override {
    std::lock_guard lock(mutex_);
    if (!latest_.pixels) CaptureLocked();
    return {latest_.width, latest_.height};
  }

  bool LatestFrame(WaylandFrame& frame) override {
    std::lock_guard lock(mutex_);
    if (!latest_.pixels || Clock::now() - taken_ >= kFrameReuse) {
      if (!CaptureLocked()) return false;
    }
    frame = latest_;
    return true;
  }

  std::optional<Point> PointerPosition() override { return std::nullopt; }

  bool MovePointer(std::int32_t x, std::int32_t y) override {
    std::lock_guard lock(mutex_);
    if (!latest_.pixels && !CaptureLocked()) return false;
    return pointer_.MoveTo(x, y, latest_.width, latest_.height);
  }

  bool Button(MouseButton button, bool down) override {
    std::lock_guard lock(mutex_);
    return pointer_.Button(button, down);
  }

  bool KeyEvent(Key key, bool down) override {
    std::lock_guard lock(mutex_);
    return keyboard_.KeyEvent(key, down);
  }

  std::uint32_t InputGapMs() const override { return kInputGapMs; }

  std::optional<WaylandToplevel> FrontWindow() override {
    std::lock_guard lock(mutex_);
    connection_.Pump();
    return toplevels_.Front();
  }

  std::string StateLine() override {
    std::lock_guard lock(mutex_);
    connection_.Pump();
    if (!connection_.Alive()) return connection_.Lost();
    return captureError_;
  }

  bool Running() override {
    std::lock_guard lock(mutex_);
    connection_.Pump();
    return connection_.Alive();
  }

 private:
  bool CaptureLocked() {
    WaylandFrame frame;
    if (!screencopy_.Capture(frame, kCaptureTimeout)) {
      captureError_ = screencopy_.LastError();
      return false;
    }
    captureError_.clear();
    latest_ = std::move(frame);
    taken_ = Clock::now();
    return true;
  }

  std::mutex mutex_;
  wlr::WlrConnection connection_;
  wlr::WlrScreencopy screencopy_;
  wlr::WlrPointer pointer_;
  wlr::WlrKeyboard keyboard_;
  wlr::WlrToplevels toplevels_;
  WaylandFrame latest_;
  Clock::time_point taken_{};
  std::string captureError_;
};

}  // namespace

std::unique_ptr<WaylandBackend> OpenWlrBackend(std::string& error, const std::string& display) {
  auto backend = std::make_unique<WlrBackend>(display);
  error = backend->OpenError();
  if (!error.empty()) return nullptr;
  return backend;
}

}  // namespace kelvora
