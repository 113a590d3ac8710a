#include "platform/wayland/PointerWatch.h"

#include <cstdlib>

namespace kelvora::wayland {

namespace {

bool Near(Point a, Point b) {
  return std::abs(std::int64_t{a.x} - b.x) <= PointerWatch::kNearPx &&
         std::abs(std::int64_t{a.y} - b.y) <= PointerWatch::kNearPx;
}

}  // namespace

void PointerWatch::Placed(Point at, std::optional<Point> shown, std::uint32_t now) {
  awayWhenPlaced_ = away_;
  before_ = shown;
  placed_ = at;
  placedAt_ = now;
  moved_ = true;
  lastShown_.reset();
}

bool PointerWatch::Away(std::optional<Point> shown, std::uint32_t now) {
  away_ = Judge(shown, now);
  return away_;
}

bool PointerWatch::Judge(std::optional<Point> shown, std::uint32_t now) {
  if (Settling(now)) {
    // The frames may still show the pointer where it was before our move.
    if (!shown || Near(*shown, *placed_) || (before_ && Near(*shown, *before_)))
      return awayWhenPlaced_;
    return true;  // neither: the user's hand
  }
  if (!shown) return false;
  if (!placed_) {
    placed_ = shown;
    return false;
  }
  if (Near(*shown, *placed_)) {
    lastShown_.reset();
    return false;
  }
  if (!lastShown_ || !Near(*shown, *lastShown_)) {
    lastShown_ = shown;
    restingSince_ = now;
  }
  const bool playing = moved_ && now - placedAt_ < kPlayingMs;
  if (now - restingSince_ >= (playing ? kRestPlayingMs : kRestIdleMs)) {
    // The user has left it there: that place is the pointer's now.
    placed_ = shown;
    lastShown_.reset();
    return false;
  }
  return true;
}

bool PointerWatch::Settling(std::uint32_t now) const {
  return moved_ && now - placedAt_ < kSettleMs;
}

Point PointerWatch::Cursor(std::optional<Point> shown, std::uint32_t now) const {
  if (!placed_) return shown.value_or(Point{});
  if (!shown) return *placed_;
  // While our move settles, the place from before it is not the pointer's any more.
  if (Settling(now) && before_ && Near(*shown, *before_)) return *placed_;
  return *shown;
}

}  // namespace kelvora::wayland
