#pragma once
// The standard clock with Windows' timer resolution raised to 1 ms while a fine-timer hold
// lasts (ClockService::HoldFineTimer). Includes no Windows header.
#include <cstdint>
#include <memory>

#include "platform/StdServices.h"

namespace kelvora::win32 {

// timeBeginPeriod(1) for its life, timeEndPeriod(1) when it goes (only when the begin was
// granted). Windows keeps the finest period any program asks for.
class TimerPeriod {
 public:
  TimerPeriod();
  ~TimerPeriod();
  TimerPeriod(const TimerPeriod&) = delete;
  TimerPeriod& operator=(const TimerPeriod&) = delete;
  bool Granted() const { return granted_; }

 private:
  bool granted_ = false;
};

class Win32Clock : public SteadyClock {
 public:
  void HoldFineTimer(bool hold) override;
  // Holds not yet released, and whether the 1 ms period is in force.
  int Holds() const { return holds_; }
  bool Fine() const { return period_ && period_->Granted(); }

 private:
  int holds_ = 0;
  std::unique_ptr<TimerPeriod> period_;
};

}  // namespace kelvora::win32
