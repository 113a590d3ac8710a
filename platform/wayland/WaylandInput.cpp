#include "platform/wayland/WaylandInput.h"

#include <algorithm>

namespace kelvora::wayland {

ClockService* WaylandInput::Clock() {
  return clock_ ? clock_ : ThePlatform().clock;
}

std::uint32_t WaylandInput::Now() {
  ClockService* clock = Clock();
  return clock ? clock->TickCount() : 0;
}

void WaylandInput::Space() {
  ClockService* clock = Clock();
  const std::uint32_t gap = backend_.InputGapMs();
  if (clock && sentAny_ && gap > 0) {
    const std::uint32_t passed = clock->TickCount() - lastSentAt_;
    if (passed < gap) clock->Sleep(gap - passed);
  }
  sentAny_ = true;
  lastSentAt_ = Now();
}

void WaylandInput::MoveCursor(std::int32_t x, std::int32_t y) {
  const Point size = backend_.MonitorSize();
  if (size.x <= 0 || size.y <= 0) return;
  // The pointer stays on the monitor; a point off it goes to the nearest edge.
  const Point at{std::clamp(x, 0, size.x - 1), std::clamp(y, 0, size.y - 1)};
  Space();
  const std::optional<Point> shown = backend_.PointerPosition();
  if (backend_.MovePointer(at.x, at.y)) watch_.Placed(at, shown, Now());
}

void WaylandInput::SendButton(MouseButton button, bool down) {
  Space();
  backend_.Button(button, down);
}

void WaylandInput::SendKey(Key key, bool down) {
  Space();
  backend_.KeyEvent(key, down);
}

Point WaylandInput::CursorPos() {
  return watch_.Cursor(backend_.PointerPosition(), Now());
}

bool WaylandInput::IsButtonDown(MouseButton physical) {
  if (toolkitButtons_ && toolkitButtons_(physical)) return true;
  return physical == MouseButton::Left && watch_.Away(backend_.PointerPosition(), Now());
}

}  // namespace kelvora::wayland
