#pragma once
// Whether the user has the pointer, on a desktop that tells a client of no button held outside
// its own windows but shows where the pointer is (the portal's cursor metadata). The pointer
// seen away from where Kelvora left it counts as the primary button held: reading pauses, a
// move is given up at once and no click goes out, and, left still there, it stops auto-play by
// the held button's rule. Once it has rested long enough its place is taken as the one Kelvora
// left it at: while Kelvora plays (it moved the pointer within kPlayingMs) after kRestPlayingMs,
// longer than the held-still rule can take at the slowest pace; otherwise after kRestIdleMs,
// so that a user moving the mouse while Kelvora only watches pauses reading only while it moves.
#include <cstdint>
#include <optional>

#include "platform/Types.h"

namespace kelvora::wayland {

class PointerWatch {
 public:
  static constexpr std::uint32_t kSettleMs = 150;  // a move of ours is shown within it
  static constexpr std::int32_t kNearPx = 2;
  static constexpr std::uint32_t kPlayingMs = 60000;
  static constexpr std::uint32_t kRestPlayingMs = 10000;
  static constexpr std::uint32_t kRestIdleMs = 500;

  // Kelvora moved the pointer to `at` from where the desktop showed it (`shown`). Until the move
  // shows (kSettleMs), the frames may show either place; a pointer the user had when it was
  // moved stays the user's, and a third place is the user's hand.
  void Placed(Point at, std::optional<Point> shown, std::uint32_t now);
  // Takes the pointer's place as the desktop shows it now (nullopt: not shown, e.g. off the
  // captured monitor) and tells whether the user has the pointer.
  bool Away(std::optional<Point> shown, std::uint32_t now);
  // Where the pointer is: where the desktop shows it once a move of ours has had time to show,
  // else where Kelvora put it last; (0, 0) when neither is known.
  Point Cursor(std::optional<Point> shown, std::uint32_t now) const;

 private:
  bool Judge(std::optional<Point> shown, std::uint32_t now);
  bool Settling(std::uint32_t now) const;

  std::optional<Point> placed_;  // where Kelvora left it (or where it was first seen)
  std::optional<Point> before_;  // where the desktop showed it when Kelvora moved it
  std::uint32_t placedAt_ = 0;
  bool moved_ = false;           // Kelvora has moved it at least once
  bool away_ = false;            // the last answer of Away
  bool awayWhenPlaced_ = false;  // the user had the pointer when Kelvora last moved it
  std::optional<Point> lastShown_;
  std::uint32_t restingSince_ = 0;
};

}  // namespace kelvora::wayland
