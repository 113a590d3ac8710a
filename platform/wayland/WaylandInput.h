#pragma once
// The input service of a Wayland desktop: motion, buttons and keys through the backend, each
// pointer event spaced from the one before by the backend's InputGapMs (sent closer, the
// compositor loses clicks); the pointer's place from the backend where it tells, else where
// Kelvora put it; a button held as the toolkit sees it over Kelvora's own windows, or the
// primary one while the user has the pointer (PointerWatch).
#include <functional>

#include "platform/Platform.h"
#include "platform/wayland/PointerWatch.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora::wayland {

class WaylandInput final : public InputService {
 public:
  // `clock` null: the platform's clock in force when asked.
  WaylandInput(WaylandBackend& backend, ClockService* clock) : backend_(backend), clock_(clock) {}

  void MoveCursor(std::int32_t x, std::int32_t y) override;
  void SendButton(MouseButton button, bool down) override;
  void SendKey(Key key, bool down) override;
  Point CursorPos() override;
  bool IsButtonDown(MouseButton physical) override;
  // No key state reaches a Wayland client outside its own windows.
  bool IsKeyDown(Key) override { return false; }
  bool ButtonsSwapped() override { return false; }

  void SetToolkitButtons(std::function<bool(MouseButton)> held) {
    toolkitButtons_ = std::move(held);
  }

 private:
  ClockService* Clock();
  std::uint32_t Now();
  // Sleeps until the backend's gap has passed since the last pointer event, and notes this one.
  void Space();

  WaylandBackend& backend_;
  ClockService* clock_;
  PointerWatch watch_;
  std::function<bool(MouseButton)> toolkitButtons_;
  bool sentAny_ = false;
  std::uint32_t lastSentAt_ = 0;
};

}  // namespace kelvora::wayland
