#include "tests/support/ProcessState.h"

#include "engine/Engine.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "screen/TextRecog.h"
#include "settings/Settings.h"

namespace kelvora::testing {

bool ResetEngineState() {
  const bool searchEnded = WaitForSearch();
  EngineState& e = TheEngineState();
  e.search = {};
  e.lastSearchedSignature.clear();
  e.handAtLastSearch.clear();
  e.optionsChanged = false;
  ResetTarget();
  return searchEnded;
}

bool ResetProcessState() {
  const bool searchEnded = ResetEngineState();
  ResetScreenState();
  ResetLearningState();
  TheCaptureState() = CaptureState{};
  TheSettings() = SettingsValues{};
  return searchEnded;
}

}  // namespace kelvora::testing
