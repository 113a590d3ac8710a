// Starts a background search and returns from main at once, while the detached worker may
// still run. scripts/test.sh runs it many times under ThreadSanitizer: the worker must never
// touch anything that exit destroys. Busy threads keep the cores occupied, so that the worker
// is often still waiting for its turn when main returns.
#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/Engine.h"

namespace {
std::atomic<bool> spin{true};
}  // namespace

int main() {
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < 2 * cores; ++i)
    std::thread([] {
      while (spin.load(std::memory_order_relaxed)) {
      }
    }).detach();
  kelvora::Engine engine;
  std::string signature(20, '.');
  signature[6] = signature[7] = 'X';
  const kelvora::Hand hand = {{9, false}, {4, false}, {12, false}};
  engine.DecideMove(signature, hand, {}, {});
  return kelvora::TheEngineState().searchesStarted.load() == 1 ? 0 : 1;
}
