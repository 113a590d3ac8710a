#include "platform/win32/Win32Clock.h"

#include <windows.h>

namespace kelvora::win32 {

namespace {
constexpr UINT kFinePeriodMs = 1;
}  // namespace

TimerPeriod::TimerPeriod() : granted_(timeBeginPeriod(kFinePeriodMs) == TIMERR_NOERROR) {}

TimerPeriod::~TimerPeriod() {
  if (granted_) timeEndPeriod(kFinePeriodMs);
}

void Win32Clock::HoldFineTimer(bool hold) {
  if (hold) {
    if (holds_++ == 0) period_ = std::make_unique<TimerPeriod>();
  } else if (holds_ > 0 && --holds_ == 0) {
    period_.reset();
  }
}

}  // namespace kelvora::win32
