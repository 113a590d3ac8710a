/*
 * Copies the two strategy switches from the current settings, in EngineOptions' order.
 */
#include "engine/Engine.h"
#include "settings/Settings.h"

namespace kelvora {

EngineOptions CurrentEngineOptions() {
  const SettingsValues& s = TheSettings();
  return {s.alwayssplit, s.usepowerups};
}

}  // namespace kelvora
