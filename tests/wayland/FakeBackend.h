#pragma once
// A Wayland backend in memory for the seam's tests: a frame the test sets (or none yet), the
// pointer where the test (the "user") or the input put it, and every input event recorded with
// the fake clock's time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora::testing {

class FakeClock final : public ClockService {
 public:
  std::uint32_t TickCount() override { return now; }
  void Sleep(std::uint32_t ms) override { now += ms; }
  std::tm LocalTime() override { return {}; }
  std::uint32_t now = 1000;
};

struct SentEvent {
  enum Kind { Move, Button, Key } kind;
  std::uint32_t at;
  Point point;
  bool down = false;
};

class FakeBackend final : public WaylandBackend {
 public:
  explicit FakeBackend(FakeClock& clock) : clock_(clock) {}

  Point MonitorSize() override { return running ? size : Point{}; }
  bool LatestFrame(WaylandFrame& out) override {
    if (!running || !frame) return false;
    out = *frame;
    return true;
  }
  std::optional<Point> PointerPosition() override { return pointer; }
  bool MovePointer(std::int32_t x, std::int32_t y) override {
    events.push_back({SentEvent::Move, clock_.now, {x, y}});
    if (showsOurMoves) pointer = Point{x, y};
    return running;
  }
  bool Button(MouseButton, bool down) override {
    events.push_back({SentEvent::Button, clock_.now, {}, down});
    return running;
  }
  bool KeyEvent(Key, bool down) override {
    events.push_back({SentEvent::Key, clock_.now, {}, down});
    return running;
  }
  std::uint32_t InputGapMs() const override { return gapMs; }
  std::string StateLine() override { return stateLine; }
  bool Running() override { return running; }

  // A frame of w x h whose pixel (x, y) is blue x, green y, red x + y (low bytes), with rows
  // `pad` bytes longer than the pixels.
  void SetPatternFrame(std::int32_t w, std::int32_t h, std::int32_t pad = 0) {
    WaylandFrame f;
    f.width = w;
    f.height = h;
    f.stride = w * 4 + pad;
    std::shared_ptr<std::uint8_t[]> pixels(
        new std::uint8_t[static_cast<std::size_t>(f.stride) * h]);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) {
        std::uint8_t* p = pixels.get() + y * f.stride + x * 4;
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = static_cast<std::uint8_t>(x + y);
        p[3] = 0xee;
      }
    f.pixels = pixels;
    f.sequence = frame ? frame->sequence + 1 : 1;
    frame = f;
    size = {w, h};
  }

  bool running = true;
  Point size{1600, 1200};
  std::optional<WaylandFrame> frame;
  std::optional<Point> pointer;
  bool showsOurMoves = true;  // the cursor metadata follows our moves at once
  std::uint32_t gapMs = 0;
  std::string stateLine;
  std::vector<SentEvent> events;

 private:
  FakeClock& clock_;
};

}  // namespace kelvora::testing
