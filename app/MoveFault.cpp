#include "app/MoveFault.h"

namespace kelvora {

MoveFault MoveFaultOf(const MoveResult& move) {
  if (move.inputRefused) return MoveFault::InputRefused;
  if (move.cursorAway) return MoveFault::CursorAway;
  return MoveFault::None;
}

const char* MoveFaultText(MoveFault fault) {
  switch (fault) {
    case MoveFault::InputRefused:
      // The game's program runs as administrator and Kelvora does not: Windows drops our
      // clicks.
      return "Run Kelvora as admin";
    case MoveFault::CursorAway:
      // The cursor stopped short of a click's point (confined by another program, or a point
      // the system does not let it reach).
      return "Cursor kept from game";
    case MoveFault::None:
      break;
  }
  return nullptr;
}

}  // namespace kelvora
