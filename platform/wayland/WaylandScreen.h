#pragma once
// The screen service of a Wayland desktop: the captured monitor's newest frame, its BGRx rows
// packed into the 24-bit picture asked for; black where no frame has come yet, once the session
// has ended, and off the monitor.
#include "platform/Platform.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora::wayland {

// Copies the part of `frame` inside (x1, y1)..(x2, y2) (both included, in frame pixels) into
// `picture`, a 24-bit picture of that rectangle's size; leaves the rest of it as it is.
void CopyFrameInto(const WaylandFrame& frame, std::int32_t x1, std::int32_t y1, DibImage& picture);

class WaylandScreen final : public ScreenService {
 public:
  explicit WaylandScreen(WaylandBackend& backend) : backend_(backend) {}

  std::int32_t ScreenWidth() override { return ScreenSize().x; }
  std::int32_t ScreenHeight() override { return ScreenSize().y; }
  Point ScreenSize() override { return backend_.MonitorSize(); }
  // The backend's state line: what the session waits for or why it ended.
  std::string AccessState() override { return backend_.StateLine(); }
  bool CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         DibImagePtr& into) override;

 private:
  WaylandBackend& backend_;
};

}  // namespace kelvora::wayland
