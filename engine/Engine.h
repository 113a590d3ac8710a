#pragma once
// Move selection: what to click next, from the signature, the hand and the pick spots.
#include <chrono>
#include <vector>

#include "engine/EngineState.h"
#include "screen/ScreenTypes.h"

namespace kelvora {

// The two game-play settings the search follows; handed to each search when it starts.
struct EngineOptions {
  bool alwayssplit = false;
  bool usepowerups = true;
};

class Engine {
 public:
  Engine();
  virtual ~Engine() = default;

  // The decision for the screen just read: the signature, hand and pick spots of that reading
  // and the options in force. Never blocks: a background search is started when the inputs
  // changed (searching is then true), and its answer is picked up by a later call.
  Decision DecideMove(const std::string& signature, const Hand& hand,
                      const std::vector<Point>& pickSpots, const EngineOptions& options);
  // A background search runs now (engineBusy, read with acquire order).
  bool IsSearching() const;
};

// Target point := (-1, -1).
void ResetTarget();
// The action list a target point stands for, given the search signature's buttons.
ActionList MapTarget(Point target, const std::string& searchSignature);
// Blocks until no background search runs, at most timeout; false when one still runs. For tools
// and tests only: the user-interface thread polls engineBusy instead of waiting.
bool WaitForSearch(std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The worker: evaluates its own copy of the search inputs, writes the target point, clears
// engineBusy.
void SearchThreadMain(const SearchInputs& inputs);

}  // namespace kelvora
