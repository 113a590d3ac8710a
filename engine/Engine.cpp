#include "engine/Engine.h"

#include <system_error>
#include <thread>

#include "engine/EvaluateHand.h"
#include "platform/Platform.h"

namespace kelvora {

EngineState& TheEngineState() {
  // Never destroyed: a detached search may still publish its answer while the process exits.
  static EngineState& state = *new EngineState;
  return state;
}

void ResetTarget() {
  TheEngineState().target.Store({kNoDecision, kNoDecision});
}

Engine::Engine() {
  ResetTarget();
}

ActionList MapTarget(Point t, const std::string& s) {
  if (t.x >= 0 && t.y >= 0) return {kActionTarget};
  if (t.x != t.y) return {};
  auto shown = [&s](std::size_t i) { return i < s.size() && s[i] == 'X'; };
  switch (t.x) {
    case kCodeLower:
      return shown(6) ? ActionList{6} : ActionList{};
    case kCodeHigher:
      return shown(7) ? ActionList{7} : ActionList{};
    case kCodeCollect:
      return shown(8) ? ActionList{8} : ActionList{};
    case kCodeSplit:
      return shown(9) ? ActionList{9} : ActionList{};
    case kCodeAccept:
      return {10};
    case kCodePowerUp1:
      return {11};
    case kCodePowerUp2:
      return {12};
    case kCodePowerUp3:
      return {13};
    default:
      return {};
  }
}

void SearchThreadMain(const SearchInputs& inputs) {
  EngineState& e = TheEngineState();
  const std::int32_t c =
      EvaluateHand(inputs.signature, inputs.hand, inputs.alwayssplit, inputs.usepowerups);
  e.target.Store({c, c});
  e.engineBusy.store(false, std::memory_order_release);
}

bool WaitForSearch(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (TheEngineState().engineBusy.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

namespace {
// The worker owns its copy of the inputs, so nothing it reads can be destroyed under it.
bool StartSearch(const SearchInputs& inputs) {
  try {
    std::thread([copy = inputs] { SearchThreadMain(copy); }).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}
}  // namespace

bool Engine::IsSearching() const {
  return TheEngineState().engineBusy.load(std::memory_order_acquire);
}

Decision Engine::DecideMove(const std::string& signature, const Hand& hand,
                            const std::vector<Point>& pickSpots, const EngineOptions& options) {
  EngineState& e = TheEngineState();
  // While a search runs its inputs stay untouched.
  const bool busy = e.engineBusy.load(std::memory_order_acquire);
  if (!busy) {
    e.search.signature = signature;
    e.search.hand = hand;
    e.search.alwayssplit = options.alwayssplit;
    e.search.usepowerups = options.usepowerups;
  }
  bool changed =
      e.lastSearchedSignature != e.search.signature || e.handAtLastSearch != e.search.hand;
  if (e.optionsChanged.exchange(false)) changed = true;

  for (int i = 0; i <= 5; ++i) {
    if (i < static_cast<int>(signature.size()) && signature[i] == 'X') {
      e.lastSearchedSignature.clear();
      ResetTarget();
      return Decision{{i}, {kNoDecision, kNoDecision}, kNoDecision, busy};
    }
  }
  if (!pickSpots.empty()) {
    const int k = ThePlatform().random->Next() % static_cast<int>(pickSpots.size());
    e.target.Store(pickSpots[k]);
    return Decision{{kActionTarget}, pickSpots[k], kNoDecision, busy};
  }
  if (!busy && changed) {
    e.lastSearchedSignature = e.search.signature;
    e.handAtLastSearch = e.search.hand;
    ResetTarget();
    e.engineBusy.store(true, std::memory_order_relaxed);
    ++e.searchesStarted;
    if (!StartSearch(e.search)) e.engineBusy.store(false, std::memory_order_relaxed);
  }
  // A running worker may publish at any moment; read its flag before its answer.
  const bool stillBusy = e.engineBusy.load(std::memory_order_acquire);
  const Point t = stillBusy ? Point{kNoDecision, kNoDecision} : e.target.Load();
  const bool special = t.x < 0 && t.x == t.y;
  return Decision{MapTarget(t, e.search.signature), t, special ? t.x : kNoDecision, stillBusy};
}

}  // namespace kelvora
