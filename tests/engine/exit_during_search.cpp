// Starts a background search and returns from main at once, while the detached worker may
// still run. scripts/test.sh runs it many times under ThreadSanitizer: the worker must never
// touch anything that exit destroys.
#include "engine/Engine.h"

int main() {
  kelvora::Engine engine;
  std::string signature(20, '.');
  signature[6] = signature[7] = 'X';
  const kelvora::Hand hand = {{9, false}, {4, false}, {12, false}};
  engine.DecideMove(signature, hand, {}, {});
  return kelvora::TheEngineState().searchesStarted.load() == 1 ? 0 : 1;
}
