#pragma once
// The play controller: the program's main loop, driven by timers and the main window's buttons on
// the user-interface thread. It searches for the game, reads it, shows hints, plays moves one
// at a time or game after game, and stops when the user holds the mouse. It knows no toolkit:
// timers, the clock and the mouse come from the platform, the game from GameAccess and the main
// window from ControllerView.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "app/ControllerView.h"
#include "app/GameAccess.h"
#include "app/MoveFault.h"
#include "app/RepaintWait.h"
#include "app/Statistics.h"
#include "platform/FineTimer.h"

namespace kelvora {

// Timer ids of the main window.
inline constexpr int kTimerHideToTray = 103;    // 100 ms, once
inline constexpr int kTimerSearch = 104;        // 500 ms
inline constexpr int kTimerAutoPlay = 105;      // 500 ms first, then PlaySpeed x 301 ms
inline constexpr int kTimerPlayTime = 106;      // 1..24 hours, once
inline constexpr int kTimerClock = 107;         // 1000 ms
inline constexpr int kTimerClockEnable = 108;   // 60000 ms, once
inline constexpr int kTimerForeground = 109;    // 500 ms, or 3000 ms before taking the focus back
inline constexpr int kTimerDeferredHint = 110;  // 20 ms polling
inline constexpr int kTimerDeferredMove = 112;  // 20 ms polling

inline constexpr std::uint32_t kAutoPlayStepMs = 301;

class PlayController {
 public:
  PlayController(GameAccess& game, ControllerView& view);
  // Kills every timer it armed.
  virtual ~PlayController();
  PlayController(const PlayController&) = delete;
  PlayController& operator=(const PlayController&) = delete;

  // Start-up: "Games: 0", the search tick (104) and the clock enable (108).
  void Start();

  // Commands of the main window.
  void OnAutoPlay();  // AutoPlay / Stop: toggles auto-play
  void OnShowHint();  // Show Hint: one hint in the display panel
  void OnPlayHint();  // Play Hint: one move through auto-play
  // A stop from outside the window (`kelvora --stop`): auto-play (or Play Hint) ends as when
  // the user holds the button still; it never starts anything.
  void StopAutoPlay();
  // Minimising with MinimizeToTray: the window hides 100 ms later (timer 103).
  void StartHideToTray();

  // Every timer of the controller arrives here.
  void OnTimer(int id);

  const PlayFlags& Flags() const { return flags_; }
  const Statistics& Stats() const { return stats_; }
  // The play time of this run is over: the next game over stops auto-play.
  bool PlayTimeIsOver() const { return playTimeOver_; }
  bool ClockEnabled() const { return clockEnabled; }

 private:
  void SearchTick();
  void MonitorStep();
  void AutoPlayTick();
  void AutoPlayStep();
  void WatchMouse();
  void DeferredHint();
  void DeferredMove();
  void ForegroundKeeper();
  void ClockTick();
  // Arms the play-time timer (106) from PlayTime, counted from the moment auto-play was
  // switched on; "Never Stop" kills it. A time already over ends play at the next game over.
  void StartPlayTimeLimit();
  void PlayTimeOver();
  void FollowPlayTime();
  bool StopsAtGameOver() const;

  GameReading Read();
  // The screen has not changed since the last click, and the bound has not passed.
  MoveResult PlayMove(const Decision& decision, std::uint64_t keyBefore);
  // Play Hint ends after a click, or once it has waited its time for a move.
  void EndPlayHintIfDone(const MoveResult& move);
  void NoteView(const ScreenReading& reading);
  // What the status line says while auto-play plays nothing for a reason the user can mend:
  // the look not in view, the game kept from the front, its clicks not reaching it; nullptr
  // when none holds.
  const char* PlayFaultText() const;
  // After an activation of the game: whether it came to the front (said at once when not).
  void NoteActivation(bool inFront);
  void SetMoveIdle(bool idle);
  void Publish() { game_.SetPlayFlags(flags_); }
  void Arm(int id, std::uint32_t ms);
  void Kill(int id);
  std::uint32_t Now() const;
  std::uint32_t StepPeriod() const;
  void SetStatus(const char* text);
  // The screen's own state where it cannot be read (a grant the desktop asks for, a sharing
  // refused or ended), else text.
  static std::string ScreenAccessOr(const char* text);

  GameAccess& game_;
  ControllerView& view_;
  PlayFlags flags_;
  Statistics stats_;
  std::uint32_t playHintStart = 0;
  std::tm playStartTime{};
  bool clockEnabled = false;
  Point lastCursor;
  std::uint32_t lastMoveTime = 0;
  bool refocusPending = false;
  // The run's play time: when auto-play was switched on, the PlayTime the timer was armed for,
  // and whether the time is over (it stays over for the run, whatever the settings say since).
  std::uint32_t runStart_ = 0;
  int playTimeArmed_ = -1;
  bool playTimeOver_ = false;
  // Why the last auto-play look could not be played from (covered, off the screen), shown in
  // the status line while it lasts.
  ViewFault viewFault_ = ViewFault::None;
  // The desktop refused the game the foreground at the last activation, and it has not been
  // in front since.
  bool frontRefused_ = false;
  // Why the last move played did not reach the game; cleared by a click that did.
  MoveFault moveFault_ = MoveFault::None;
  // The last click, for the repaint wait: the key read before it and when it ended.
  RepaintWait repaint_;
  // The key of the look a running search decides on; its answer is played (or shown as a hint)
  // only on that screen.
  std::uint64_t searchedKey_ = 0;
  std::uint64_t hintSearchedKey_ = 0;
  // Held while auto-play runs: the clicks' short sleeps keep to the millisecond.
  std::optional<FineTimerHold> fineTimer_;
};

}  // namespace kelvora
