#pragma once
// The course of the zoom keys for one game window: the reset (Control+0) once a newly chosen
// window has settled and is in front, the zoom-out steps (Control+minus) that bring a page
// found drawn at a scale back to its natural size where the browser has a zoom level for it,
// the check that the page then comes out settled, and the few times both are sent again when
// it does not. Each look at the game window tells it what the look saw; it answers with the keys
// to send now and sends nothing itself.
#include <cstdint>
#include <functional>

#include "screen/PageScale.h"

namespace kelvora {

// What one look at the game window saw, as far as its zoom goes.
struct ZoomLook {
  std::uint32_t now = 0;   // tick count
  bool newWindow = false;  // a newly chosen game window
  bool inFront = false;    // the game window is the foreground window
  bool found = false;      // the page was found in this look
  PageScale page;          // ... drawn at this scale
  int presses = 0;         // the zoom-out presses that undo page.scale in the window's browser
  // Whether the window's browser draws a page at page.scale with its zoom at 100 %
  // (DrawnAtFullZoom): a page found at another scale after a reset has not taken it.
  bool fullZoom = true;
  // Whether keys reach a page in the window (a browser's frame, and input to send them);
  // asked only when keys are due.
  std::function<bool()> takesKeys;
};

// The keys to send now: the reset first, then `steps` zoom-out presses; and whether the page
// is being redrawn, so that nothing the look found may be read or played: the keys now sent
// make it redraw, or the picture is still the one from before keys sent earlier took effect (a
// click aimed at it would land on the redrawn page elsewhere).
struct ZoomKeys {
  bool reset = false;
  int steps = 0;
  bool redrawing = false;
  bool operator==(const ZoomKeys&) const = default;
};

// Where the course of a window stands.
enum class ZoomState {
  ResetDue,   // the reset waits for the window to settle and come to the front
  ResetSent,  // the reset was sent; the page must come out settled
  StepsDue,   // the reset is done with; the steps wait for a page found drawn at a scale
  StepsSent,  // steps were sent; the page must come out settled
  Settled,    // nothing left to send unless the page is found scaled
  GivenUp,    // the keys were sent again as often as they are; none more for this window
};

// One line on the standard error ("kelvora: ..."): which window was taken for the game and the
// zoom keys sent to it, so a player (or a test) can tell why a page was or was not brought to
// its natural size. A few lines per game window, none while it is read.
void LogZoom(const char* format, ...) __attribute__((format(printf, 1, 2)));

class ZoomCourse {
 public:
  // How long a newly chosen window is left before its zoom is reset.
  static constexpr std::uint32_t kSettleMs = 3000;
  // How long the page is given to redraw at the reset zoom before its scale is trusted; each
  // time the reset is sent again, as long again once more (a browser that took the keys late
  // once may do so again).
  static constexpr std::uint32_t kRedrawMs = 1000;
  // How long the page is given after the keys to be found settled (a sweep of the window and a
  // slow redraw), and how often they are sent again when it is not.
  static constexpr std::uint32_t kCheckMs = 6000;
  static constexpr int kRetries = 2;
  // How long, and for how many looks, a page that settled may be lost in a window in front
  // before its zoom is reset again: two whole sweeps of the window (one at the scale it was
  // last found at, one at every scale) at the search tick's pace, which every change of screen
  // on a page read at its scale may take.
  static constexpr std::uint32_t kLostMs = 6000;
  static constexpr int kLostLooks = 12;

  // The keys to send after this look, and whether what it found is being redrawn.
  ZoomKeys Next(const ZoomLook& look);

  ZoomState State() const;
  // The reset waits (the status line says the game area is being searched for in lower case).
  bool ResetPending() const { return resetDue_; }
  int Retries() const { return retries_; }

 private:
  void Check(const ZoomLook& look, bool found);
  // Starts the course again, the window taken as chosen at chosenAt; what settled is kept.
  void Restart(std::uint32_t chosenAt);
  void FollowSettledPage(const ZoomLook& look);
  // Whether the page the look found needs no keys: natural, or at a scale the browser draws at
  // 100 % that no step undoes.
  static bool SettledAt(const ZoomLook& look);
  // Whether the page the look found is the picture from before the keys last sent took effect:
  // after steps, at a scale they undo; after the reset, scaled within the time it has to redraw.
  bool FromBeforeTheKeys(const ZoomLook& look) const;
  std::uint32_t RedrawMs() const { return kRedrawMs * static_cast<std::uint32_t>(1 + retries_); }
  void NoteSettled(const ZoomLook& look, bool found);

  bool resetDue_ = false;
  bool stepsDue_ = false;
  bool checking_ = false;  // keys were sent; the page must come out settled
  bool pageSeen_ = false;  // the page was found, at any scale, in this window
  bool givenUp_ = false;
  int retries_ = 0;             // resets and steps sent again for this window
  bool stepsSent_ = false;      // the last keys sent were steps
  std::uint32_t chosenAt_ = 0;  // when the window was chosen
  std::uint32_t resetAt_ = 0;   // when the reset was due and done
  std::uint32_t keysAt_ = 0;    // when keys were last sent
  bool settled_ = false;        // the page came out settled in this window ...
  double settledScale_ = 1.0;   // ... at this scale
  bool lost_ = false;           // not found since it settled ...
  std::uint32_t lostAt_ = 0;    // ... from then on
  int lostLooks_ = 0;           // ... in so many looks
  bool lossRestarted_ = false;  // the loss has had its reset; none more until found again
};

}  // namespace kelvora
