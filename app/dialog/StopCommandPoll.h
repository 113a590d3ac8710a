#pragma once
// `kelvora --stop` reaching the running program: its listener (command/) asked every 100 ms
// on the user-interface thread by a timer of the platform's event service, never blocking, so
// a stop lands also inside a move's wait, before its next click. Each stop taken runs onStop.
#include <functional>
#include <memory>

#include "command/StopCommand.h"

namespace kelvora {

// The poll's timer id (the play controller's are 103..112).
inline constexpr int kTimerStopCommand = 120;
inline constexpr unsigned kStopCommandPollMs = 100;

class StopCommandPoll {
 public:
  // Arms the timer; without an event service nothing is asked.
  StopCommandPoll(std::unique_ptr<StopListener> listener, std::function<void()> onStop);
  // Kills the timer; the listener goes with it.
  ~StopCommandPoll();
  StopCommandPoll(const StopCommandPoll&) = delete;
  StopCommandPoll& operator=(const StopCommandPoll&) = delete;

 private:
  std::unique_ptr<StopListener> listener_;
  std::function<void()> onStop_;
};

}  // namespace kelvora
