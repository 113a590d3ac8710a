#pragma once
// Move execution: plays a decision's action list with synthetic clicks in the game window.
#include <cstdint>

#include "input/PlayState.h"
#include "screen/ScreenReading.h"
#include "screen/ScreenTypes.h"

namespace kelvora {

// The settings that pace a move, as they are when it starts.
struct MovePacing {
  std::int32_t PlaySpeed = 1;    // waits PlaySpeed x 301 ms between two actions
  bool AlwaysPlayAgain = false;  // action 5 (play again) is played only with this or a hint
};

// What playing an action list did.
struct MoveResult {
  bool clicked = false;                  // at least one click was pressed
  ViewFault heldBack = ViewFault::None;  // why an action was held back from a look not in view
  bool inputRefused = false;  // the game window does not take our input (it runs elevated)
  bool cursorAway = false;    // the cursor did not arrive at a click's point
};

// Plays decision.actions in order: code i (0..13) clicks a random point of the reading's
// element rectangle i, code 19 the 3-pixel box around decision.target. Nothing is played
// without a located game area or while the primary button is held; before each action the
// flags are read again (auto-play on, action 5 allowed) and the game window must be in front,
// else this and the later actions are dropped. A click whose box leaves the window is skipped.
// A click the game window's program would not receive, or whose cursor did not arrive, is not
// pressed and drops the later actions: the move is not played, and the result says why.
// Waits with a message pump between actions.
MoveResult PlayActionList(const ScreenReading& reading, const Decision& decision,
                          const MovePacing& pacing, const PlayFlags& flags);

}  // namespace kelvora
