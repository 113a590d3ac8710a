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
  // The button's action, offered only while the search signature shows it.
  auto ifShown = [&s](Element e) { return Shows(s, e) ? ActionList{Index(e)} : ActionList{}; };
  switch (t.x) {
    case kCodeLower:
      return ifShown(Element::Lower);
    case kCodeHigher:
      return ifShown(Element::Higher);
    case kCodeCollect:
      return ifShown(Element::Collect);
    case kCodeSplit:
      return ifShown(Element::Split);
    case kCodeAccept:
      return {Index(Element::Accept)};
    case kCodePowerUp1:
      return {Index(Element::PowerUp1)};
    case kCodePowerUp2:
      return {Index(Element::PowerUp2)};
    case kCodePowerUp3:
      return {Index(Element::PowerUp3)};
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

  // A button that changes the screen (Play .. PlayAgain) is clicked first.
  for (int i = Index(Element::Play); i <= Index(Element::PlayAgain); ++i) {
    if (Shows(signature, static_cast<Element>(i))) {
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
