// The screen reader's process-wide state.
#include "screen/GameScreen.h"

namespace kelvora {

ScreenState& TheScreenState() {
  static ScreenState state;
  return state;
}

void ResetScreenState() {
  TheScreenState() = ScreenState{};
}

}  // namespace kelvora
