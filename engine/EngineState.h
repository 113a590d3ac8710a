#pragma once
// The engine's process-wide state, shared between the user-interface thread and the search
// worker. The hand-over: the search inputs are written only while engineBusy is false; the worker
// writes the target point, then clears engineBusy with release order; the user-interface thread
// reads engineBusy with acquire order before it trusts the target point. Both coordinates travel
// in one 64-bit atomic, so a target point is never seen half-written.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "screen/ScreenTypes.h"

namespace kelvora {

class AtomicTarget {
 public:
  AtomicTarget() { Store({kNoDecision, kNoDecision}); }
  void Store(Point p, std::memory_order order = std::memory_order_relaxed) {
    bits_.store(Pack(p), order);
  }
  Point Load(std::memory_order order = std::memory_order_relaxed) const {
    return Unpack(bits_.load(order));
  }

 private:
  static std::uint64_t Pack(Point p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
           static_cast<std::uint32_t>(p.y);
  }
  static Point Unpack(std::uint64_t v) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(v))};
  }
  std::atomic<std::uint64_t> bits_{0};
};

// What one background search works on: copied by DecideMove while no search runs.
struct SearchInputs {
  std::string signature;
  Hand hand;
  bool alwayssplit = false;
  bool usepowerups = true;
};

struct EngineState {
  AtomicTarget target;
  std::atomic<bool> engineBusy{false};
  SearchInputs search;
  std::string lastSearchedSignature;
  Hand handAtLastSearch;
  // Set by the options dialog's OK; forces the next search.
  std::atomic<bool> optionsChanged{false};
  // Searches started so far (for diagnostics and tests).
  std::atomic<std::uint64_t> searchesStarted{0};
};

EngineState& TheEngineState();

}  // namespace kelvora
