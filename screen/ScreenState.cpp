// The screen reader's process-wide state.
#include "screen/GameScreen.h"

namespace kelvora {

ScreenState& TheScreenState() {
  static ScreenState state;
  return state;
}

void ResetScreenState() {
  ScreenState& s = TheScreenState();
  auto repaint = std::move(s.rankPictureChanged);
  s = ScreenState{};
  s.rankPictureChanged = std::move(repaint);
}

}  // namespace kelvora
