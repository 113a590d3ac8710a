#pragma once
// Why a move's click did not reach the game, where the user can mend it, and the status text
// that says so.
#include "input/MoveExecution.h"

namespace kelvora {

enum class MoveFault {
  None,
  InputRefused,  // the game's program runs elevated: Windows drops our input into it
  CursorAway,    // the cursor did not arrive at the click's point
};

// The fault of a move that pressed nothing; None when it pressed a click or had no fault.
MoveFault MoveFaultOf(const MoveResult& move);
// The status text for fault; nullptr for None.
const char* MoveFaultText(MoveFault fault);

}  // namespace kelvora
