#pragma once
// Fine sleeps for as long as this object lives: the clicks of auto-play hold the button 8..15 ms
// and put the cursor back 20 ms later, which Windows' default 15.6 ms timer turns into 16..31 ms.
//
//   std::optional<FineTimerHold> fine;  // member of whatever plays
//   fine.emplace();                     // auto-play on
//   fine.reset();                       // auto-play off
#include "platform/Platform.h"

namespace kelvora {

class FineTimerHold {
 public:
  // Holds the clock in force now; that clock gets the release, whatever is in force then.
  FineTimerHold() : clock_(ThePlatform().clock) {
    if (clock_) clock_->HoldFineTimer(true);
  }
  ~FineTimerHold() {
    if (clock_) clock_->HoldFineTimer(false);
  }
  FineTimerHold(const FineTimerHold&) = delete;
  FineTimerHold& operator=(const FineTimerHold&) = delete;

 private:
  ClockService* clock_;
};

}  // namespace kelvora
