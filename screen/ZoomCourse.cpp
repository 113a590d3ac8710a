#include "screen/ZoomCourse.h"

#include <cstdarg>
#include <cstdio>

namespace kelvora {

void LogZoom(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "kelvora: %s\n", line);
}

ZoomKeys ZoomCourse::Next(const ZoomLook& look) {
  if (look.newWindow) {
    *this = ZoomCourse{};
    resetDue_ = true;
    stepsDue_ = true;
    chosenAt_ = look.now;
  }
  ZoomKeys keys;
  const auto takesKeys = [&look] { return look.takesKeys && look.takesKeys(); };
  if (resetDue_ && look.inFront && look.now - chosenAt_ >= kSettleMs) {
    resetDue_ = false;
    resetAt_ = look.now;
    if (takesKeys()) {
      keys.reset = true;
      checking_ = true;
      stepsSent_ = false;
      keysAt_ = look.now;
    }
  }
  // A page found drawn at a scale, once it has had time to redraw at the reset zoom, is stepped
  // down where a zoom level of the browser undoes the scale. A page at a scale the browser draws
  // only zoomed, other than 1.2 (a page at 110 % on a screen at 200 %, found at Firefox's 60 /
  // 27 in Chromium), has not taken the reset yet: the steps wait for it.
  bool found = look.found;
  const bool zoomed = !look.fullZoom && look.page.scale != kZoomedPageScale;
  if (look.found && look.page.Scaled() && !zoomed && stepsDue_ && !resetDue_ && look.inFront &&
      look.now - resetAt_ >= kRedrawMs * static_cast<std::uint32_t>(1 + retries_)) {
    stepsDue_ = false;
    if (look.presses > 0 && takesKeys()) {
      keys.steps = look.presses;
      checking_ = true;
      stepsSent_ = true;
      keysAt_ = look.now;
      found = false;  // being redrawn
    }
  }
  Check(look, found);
  return keys;
}

void ZoomCourse::Check(const ZoomLook& look, bool found) {
  // Seen also when the steps then sent make it redraw.
  if (look.found && !pageSeen_)
    LogZoom("%u: page found in the game window, drawn at %.4f", look.now, look.page.scale);
  if (look.found) pageSeen_ = true;
  if (!checking_) return;
  // Settled: nothing left for the steps to undo. A scale they could undo is one measured before
  // the keys took, or after only some of them did; a page still zoomed (80 % on a screen at
  // 150 %, or at 110 % on one at 200 %) after the reset has not taken the reset yet.
  if (found && (!look.page.Scaled() || (look.presses == 0 && look.fullZoom))) {
    checking_ = false;
    return;
  }
  if (look.now - keysAt_ < kCheckMs) return;
  checking_ = false;
  const bool again = pageSeen_ && retries_ < kRetries;
  LogZoom("%u: zoom: page %s %.4f %u ms after the zoom keys; %s", look.now,
          found ? "found drawn at" : "not found, last drawn at", look.page.scale, kCheckMs,
          again ? "reset and steps sent again" : "no more keys sent");
  if (!again) {
    givenUp_ = true;
    return;
  }
  ++retries_;
  // The window was chosen long ago: the reset is due as soon as it is in front, the steps a
  // redraw later, from whatever zoom the lost or half-taken keys left.
  resetDue_ = true;
  stepsDue_ = true;
}

ZoomState ZoomCourse::State() const {
  if (resetDue_) return ZoomState::ResetDue;
  if (givenUp_) return ZoomState::GivenUp;
  if (checking_) return stepsSent_ ? ZoomState::StepsSent : ZoomState::ResetSent;
  if (stepsDue_) return ZoomState::StepsDue;
  return ZoomState::Settled;
}

}  // namespace kelvora
