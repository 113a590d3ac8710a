#include "tests/support/ProcessState.h"

#include "engine/Engine.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "screen/TextRecog.h"
#include "settings/Settings.h"

namespace kelvora::testing {

bool ResetProcessState() {
  const bool searchEnded = WaitForSearch();
  ResetScreenState();
  ResetLearningState();
  TheCaptureState() = CaptureState{};
  EngineState& e = TheEngineState();
  e.search = {};
  e.lastSearchedSignature.clear();
  e.handAtLastSearch.clear();
  e.optionsChanged = false;
  ResetTarget();
  TheSettings() = SettingsValues{};
  return searchEnded;
}

}  // namespace kelvora::testing
