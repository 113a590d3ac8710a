#include "engine/Engine.h"

namespace kelvora {

// Until the settings store is wired in, the search follows the default game-play options.
EngineOptions CurrentEngineOptions() {
  return {};
}

}  // namespace kelvora
