#include "screen/ZoomCourse.h"

#include <cmath>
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

void ZoomCourse::Restart(std::uint32_t chosenAt) {
  const ZoomCourse kept = *this;
  *this = ZoomCourse{};
  resetDue_ = true;
  stepsDue_ = true;
  chosenAt_ = chosenAt;
  settled_ = kept.settled_;
  settledScale_ = kept.settledScale_;
  lossRestarted_ = kept.lossRestarted_;
}

void ZoomCourse::FollowSettledPage(const ZoomLook& look) {
  if (!settled_ || resetDue_ || checking_) return;
  // The scale a page settled at changes in the same window when the browser moves to a monitor
  // of another scale, or the player zooms it: found at another scale, or lost for a while in a
  // window in front (a browser stepped to 67 % on a screen at 150 % and moved to one at 100 %
  // draws the page at 0.67, which no search finds). The course starts again as for a new
  // window, its reset due at once; a page lost for good (the player went to another page) gets
  // that reset once until it is found again.
  if (look.found) {
    lost_ = false;
    lossRestarted_ = false;
    if (std::fabs(look.page.scale - settledScale_) < 1e-3) {
      givenUp_ = false;  // back after a loss whose reset found nothing
      return;
    }
    LogZoom("%u: zoom: page settled at %.4f found drawn at %.4f; reset and steps sent again",
            look.now, settledScale_, look.page.scale);
  } else {
    if (!look.inFront || lossRestarted_) return;
    if (!lost_) {
      lost_ = true;
      lostAt_ = look.now;
      lostLooks_ = 0;
    }
    if (++lostLooks_ < kLostLooks || look.now - lostAt_ < kLostMs) return;
    LogZoom("%u: zoom: page settled at %.4f not found for %u ms; reset sent again", look.now,
            settledScale_, kLostMs);
    lossRestarted_ = true;
  }
  Restart(look.now - kSettleMs);
}

ZoomKeys ZoomCourse::Next(const ZoomLook& look) {
  if (look.newWindow) {
    *this = ZoomCourse{};
    Restart(look.now);
  }
  FollowSettledPage(look);
  ZoomKeys keys;
  keys.redrawing = FromBeforeTheKeys(look);
  const auto takesKeys = [&look] { return look.takesKeys && look.takesKeys(); };
  if (resetDue_ && look.inFront && look.now - chosenAt_ >= kSettleMs) {
    resetDue_ = false;
    resetAt_ = look.now;
    if (takesKeys()) {
      keys.reset = true;
      // A page found scaled is redrawn after the reset (its scale changed in the window, or
      // the player's zoom is undone).
      keys.redrawing = keys.redrawing || (look.found && look.page.Scaled());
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
      look.now - resetAt_ >= RedrawMs()) {
    stepsDue_ = false;
    if (look.presses > 0 && takesKeys()) {
      keys.steps = look.presses;
      checking_ = true;
      stepsSent_ = true;
      keysAt_ = look.now;
      keys.redrawing = true;
    }
  }
  if (keys.redrawing) found = false;
  Check(look, found);
  return keys;
}

bool ZoomCourse::FromBeforeTheKeys(const ZoomLook& look) const {
  if (!checking_ || !look.found || look.now - keysAt_ >= kCheckMs) return false;
  if (stepsSent_) return !SettledAt(look);
  return look.page.Scaled() && look.now - keysAt_ < RedrawMs();
}

void ZoomCourse::Check(const ZoomLook& look, bool found) {
  // Seen also when the steps then sent make it redraw.
  if (look.found && !pageSeen_)
    LogZoom("%u: page found in the game window, drawn at %.4f", look.now, look.page.scale);
  if (look.found) pageSeen_ = true;
  if (!checking_) {
    NoteSettled(look, found);
    return;
  }
  // Settled: nothing left for the steps to undo. A scale they could undo is one measured before
  // the keys took, or after only some of them did; a page still zoomed (80 % on a screen at
  // 150 %, or at 110 % on one at 200 %) after the reset has not taken the reset yet.
  if (found && SettledAt(look)) {
    checking_ = false;
    NoteSettled(look, found);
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

bool ZoomCourse::SettledAt(const ZoomLook& look) {
  return !look.page.Scaled() || (look.presses == 0 && look.fullZoom);
}

void ZoomCourse::NoteSettled(const ZoomLook& look, bool found) {
  // The scale the page settled at, as the course follows it: measured a redraw after the last
  // keys at least, as one measured in the look that sent them shows the zoom from before them.
  if (!found || resetDue_ || look.now - keysAt_ < kRedrawMs || !SettledAt(look)) return;
  settled_ = true;
  settledScale_ = look.page.scale;
  lost_ = false;
}

ZoomState ZoomCourse::State() const {
  if (resetDue_) return ZoomState::ResetDue;
  if (givenUp_) return ZoomState::GivenUp;
  if (checking_) return stepsSent_ ? ZoomState::StepsSent : ZoomState::ResetSent;
  if (stepsDue_) return ZoomState::StepsDue;
  return ZoomState::Settled;
}

}  // namespace kelvora
