#include "app/PlayController.h"

#include <algorithm>

#include "app/ElapsedClock.h"
#include "input/Mouse.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "settings/Settings.h"

namespace kelvora {

namespace {
constexpr std::uint32_t kHideToTrayMs = 100;
constexpr std::uint32_t kSearchMs = 500;
constexpr std::uint32_t kFirstAutoPlayMs = 500;
constexpr std::uint32_t kClockMs = 1000;
constexpr std::uint32_t kClockEnableMs = 60000;
constexpr std::uint32_t kForegroundMs = 500;
constexpr std::uint32_t kRefocusMs = 3000;
constexpr std::uint32_t kPollMs = 20;
constexpr std::uint32_t kHeldStillMs = 3000;
constexpr std::uint32_t kPlayHintGiveUpMs = 3000;
constexpr float kStillRadius = 15.0f;
constexpr std::int32_t kCursorLift = 25;
constexpr std::uint32_t kHourMs = 3600000;

constexpr int kSlotStatus = 0;
constexpr int kSlotClock = 1;
constexpr int kSlotGames = 2;

constexpr const char* kGameNotFound = "Game Not Found";
constexpr const char* kSearchingArea = "Searching for game area";
constexpr const char* kSearchingAreaSettling = "searching for game area";
constexpr const char* kMonitoring = "Monitoring game...";
constexpr const char* kPlaying = "Playing...";
constexpr const char* kThinking = "Thinking...";
constexpr const char* kCovered = "Game window covered";
constexpr const char* kCoveredByOwn = "Covered by Kelvora";
constexpr const char* kOffScreen = "Game partly off screen";
// The desktop keeps another window in front (an elevated one); the user's click brings it back.
constexpr const char* kFrontRefused = "Click the game to play";

const char* ViewFaultText(ViewFault fault) {
  switch (fault) {
    case ViewFault::Covered:
      return kCovered;
    case ViewFault::CoveredByOwn:
      return kCoveredByOwn;
    case ViewFault::OffScreen:
      return kOffScreen;
    case ViewFault::None:
      break;
  }
  return nullptr;
}

constexpr int kAllTimers[] = {kTimerHideToTray, kTimerSearch,       kTimerAutoPlay,
                              kTimerPlayTime,   kTimerClock,        kTimerClockEnable,
                              kTimerForeground, kTimerDeferredHint, kTimerDeferredMove};
}  // namespace

PlayController::PlayController(GameAccess& game, ControllerView& view) : game_(game), view_(view) {
  Publish();
}

PlayController::~PlayController() {
  for (int id : kAllTimers) Kill(id);
}

void PlayController::Start() {
  view_.SetStatusText(kSlotGames, "Games: 0", true);
  Arm(kTimerSearch, kSearchMs);
  Arm(kTimerClockEnable, kClockEnableMs);
}

// ---- timers ----

void PlayController::Arm(int id, std::uint32_t ms) {
  if (EventService* events = ThePlatform().events)
    events->SetTimer(id, ms, [this, id] { OnTimer(id); });
}

void PlayController::Kill(int id) {
  if (EventService* events = ThePlatform().events) events->KillTimer(id);
}

std::uint32_t PlayController::Now() const {
  ClockService* clock = ThePlatform().clock;
  return clock ? clock->TickCount() : 0;
}

std::uint32_t PlayController::StepPeriod() const {
  return static_cast<std::uint32_t>(std::clamp(TheSettings().PlaySpeed, 1, 10)) * kAutoPlayStepMs;
}

void PlayController::OnTimer(int id) {
  switch (id) {
    case kTimerHideToTray:
      Kill(kTimerHideToTray);
      view_.HideToTray();
      break;
    case kTimerSearch:
      SearchTick();
      break;
    case kTimerAutoPlay:
      AutoPlayTick();
      break;
    case kTimerPlayTime:
      PlayTimeOver();
      break;
    case kTimerClock:
      ClockTick();
      break;
    case kTimerClockEnable:
      Kill(kTimerClockEnable);
      clockEnabled = true;
      break;
    case kTimerForeground:
      ForegroundKeeper();
      break;
    case kTimerDeferredHint:
      DeferredHint();
      break;
    case kTimerDeferredMove:
      DeferredMove();
      break;
    default:
      break;
  }
}

void PlayController::StartHideToTray() {
  Arm(kTimerHideToTray, kHideToTrayMs);
}

// ---- commands ----

void PlayController::OnAutoPlay() {
  if (!flags_.autoPlayOn && !game_.FindGameArea()) return;
  flags_.autoPlayOn = !flags_.autoPlayOn;
  const bool on = flags_.autoPlayOn;
  if (on) {
    if (!flags_.playHintMode) {
      if (InputService* input = ThePlatform().input) {
        const Point at = input->CursorPos();
        MoveMouseTo(at.x, at.y - kCursorLift);
      }
    }
    // The mouse watch starts afresh: a button held near where the last run left off is not
    // held still since then.
    if (InputService* input = ThePlatform().input) lastCursor = input->CursorPos();
    lastMoveTime = Now();
    runStart_ = Now();
    playTimeOver_ = false;
    viewFault_ = ViewFault::None;
    moveFault_ = MoveFault::None;
    frontRefused_ = false;
    fineTimer_.emplace();
    Arm(kTimerAutoPlay, kFirstAutoPlayMs);
  } else {
    flags_.playHintMode = false;
    Kill(kTimerAutoPlay);
    fineTimer_.reset();
  }
  Publish();
  if (on) {
    StartPlayTimeLimit();
    if (ClockService* clock = ThePlatform().clock) playStartTime = clock->LocalTime();
    Arm(kTimerClock, kClockMs);
  } else {
    Kill(kTimerPlayTime);
    playTimeArmed_ = -1;
    Kill(kTimerClock);
  }
  SettingsValues& settings = TheSettings();
  if (settings.PlayTime < kPlayTimeNoLimit && !settings.AlwaysPlayAgain)
    settings.AlwaysPlayAgain = true;
  if (on) {
    if (!game_.IsGameInForeground()) NoteActivation(game_.ActivateGame());
    Arm(kTimerForeground, kForegroundMs);
  } else {
    Kill(kTimerForeground);
  }
  view_.SetAutoPlayLook(on);
}

void PlayController::StopAutoPlay() {
  if (flags_.autoPlayOn) OnAutoPlay();
}

void PlayController::StartPlayTimeLimit() {
  static constexpr std::uint32_t kHours[] = {1, 2, 4, 8, 16, 24};
  const int index = TheSettings().PlayTime;
  playTimeArmed_ = index;
  if (index >= 0 && index < kPlayTimeNoLimit) {
    const std::uint32_t limit = kHours[index] * kHourMs;
    const std::uint32_t played = Now() - runStart_;
    if (played < limit)
      Arm(kTimerPlayTime, limit - played);
    else
      PlayTimeOver();
  } else if (index == kPlayTimeNoLimit) {
    Kill(kTimerPlayTime);
  }
}

void PlayController::PlayTimeOver() {
  Kill(kTimerPlayTime);
  playTimeOver_ = true;
  TheSettings().AlwaysPlayAgain = false;
}

// A PlayTime chosen in the options during a run counts from the moment auto-play was switched
// on; a time that is over stays over for the run.
void PlayController::FollowPlayTime() {
  if (!flags_.autoPlayOn || playTimeOver_ || TheSettings().PlayTime == playTimeArmed_) return;
  StartPlayTimeLimit();
}

// The options dialog's OK puts AlwaysPlayAgain back on while a limit is chosen: the run's own
// play time decides once it is over.
bool PlayController::StopsAtGameOver() const {
  return playTimeOver_ || !TheSettings().AlwaysPlayAgain;
}

void PlayController::OnPlayHint() {
  if (!game_.IsGameAreaFound() || flags_.autoPlayOn || !flags_.moveIdle) return;
  playHintStart = Now();
  flags_.playHintMode = true;
  Publish();
  OnAutoPlay();
  if (!flags_.autoPlayOn) {  // the game was gone: no Play Hint is left pending
    flags_.playHintMode = false;
    Publish();
  }
}

void PlayController::OnShowHint() {
  if (!game_.IsGameAreaFound() || flags_.autoPlayOn || !flags_.moveIdle) return;
  const GameReading reading = Read();
  view_.ShowReading(reading.screen);
  UpdateStatistics(stats_, reading.signature(), game_, view_);
  const Decision decision = game_.DecideMove(reading);
  if (decision.searching) {
    hintSearchedKey_ = reading.key;
    Arm(kTimerDeferredHint, kPollMs);
  } else {
    view_.ShowHint(decision.actions, decision.target);
  }
}

// ---- reading ----

GameReading PlayController::Read() {
  return game_.ReadScreenState();
}

std::string PlayController::ScreenAccessOr(const char* text) {
  ScreenService* screen = ThePlatform().screen;
  std::string state = screen ? screen->AccessState() : std::string();
  return state.empty() ? std::string(text) : state;
}

void PlayController::SetStatus(const char* text) {
  view_.SetStatusText(kSlotStatus, text, true);
}

void PlayController::DeferredHint() {
  if (game_.EngineBusy()) return;
  Kill(kTimerDeferredHint);
  const GameReading reading = Read();
  // The search answers with a button code; the hint names that button.
  const Decision answer = game_.PollDeferred();
  view_.ShowReading(reading.screen);
  // Not for a screen other than the one the search decided on: the game may have changed
  // meanwhile, and the hint would name a button of a screen no longer shown.
  if (answer.actions.empty() || reading.key != hintSearchedKey_) return;
  view_.ShowHint(answer.actions, answer.target);
}

void PlayController::SearchTick() {
  Kill(kTimerSearch);
  if (!game_.BugReportWindowOpen()) {
    if (game_.IsGameAreaFound() || game_.FindGameArea())
      MonitorStep();
    else if (!game_.HasGameWindow())
      SetStatus(ScreenAccessOr(kGameNotFound).c_str());
    else
      SetStatus(game_.ZoomResetPending() ? kSearchingAreaSettling : kSearchingArea);
  }
  Arm(kTimerSearch, kSearchMs);
}

void PlayController::MonitorStep() {
  if (!flags_.autoPlayOn) {
    const GameReading reading = Read();
    UpdateStatistics(stats_, reading.signature(), game_, view_);
    view_.ShowReading(reading.screen);
    if (TheSettings().AlwaysHint) {
      const Decision decision = game_.DecideMove(reading);
      view_.ShowHint(decision.actions, decision.target);
    }
  }
  if (frontRefused_ && game_.IsGameInForeground()) frontRefused_ = false;
  // Why nothing is played comes first: a search still running would be held back as well.
  const char* fault = flags_.autoPlayOn ? PlayFaultText() : nullptr;
  if (fault)
    SetStatus(fault);
  else if (game_.EngineBusy())
    SetStatus(kThinking);
  else
    SetStatus(flags_.autoPlayOn ? kPlaying : kMonitoring);
}

// ---- auto-play ----

void PlayController::AutoPlayTick() {
  Kill(kTimerAutoPlay);
  FollowPlayTime();
  if (flags_.moveIdle) AutoPlayStep();
  // Losing the game window ends auto-play (the toggle only ever switches it off here).
  if (!game_.HasGameWindow() && flags_.autoPlayOn) OnAutoPlay();
  WatchMouse();
  if (flags_.autoPlayOn) Arm(kTimerAutoPlay, StepPeriod());
}

void PlayController::WatchMouse() {
  const std::uint32_t now = Now();
  Platform& p = ThePlatform();
  if (!flags_.autoPlayOn || !p.input || !IsMouseButtonDown(false)) {
    lastMoveTime = now;
    return;
  }
  const Point cursor = p.input->CursorPos();
  if (PointDistance(lastCursor.x, lastCursor.y, cursor.x, cursor.y) > kStillRadius) {
    lastCursor = cursor;
    lastMoveTime = now;
  }
  if (static_cast<std::uint32_t>(now - lastMoveTime) < kHeldStillMs) return;
  const WindowId under = p.windows ? p.windows->WindowAtPoint(cursor) : kNoWindow;
  if (!view_.IsAutoPlayButton(under)) OnAutoPlay();
}

void PlayController::AutoPlayStep() {
  const GameReading reading = Read();
  UpdateStatistics(stats_, reading.signature(), game_, view_);
  view_.ShowReading(reading.screen);
  if (StopsAtGameOver() && IsGameOver(reading.signature())) {
    OnAutoPlay();
    return;
  }
  NoteView(reading.screen);
  if (repaint_.Waiting(reading.key, Now())) return;
  SetMoveIdle(false);
  const Decision decision = game_.DecideMove(reading);
  if (decision.searching) {
    searchedKey_ = reading.key;
    Arm(kTimerDeferredMove, kPollMs);
    return;
  }
  EndPlayHintIfDone(PlayMove(decision, reading.key));
}

const char* PlayController::PlayFaultText() const {
  if (const char* text = ViewFaultText(viewFault_)) return text;
  if (frontRefused_) return kFrontRefused;
  return MoveFaultText(moveFault_);
}

void PlayController::NoteActivation(bool inFront) {
  frontRefused_ = !inFront;
  if (frontRefused_) SetStatus(kFrontRefused);
}

void PlayController::NoteView(const ScreenReading& reading) {
  viewFault_ = reading.wholeInView ? ViewFault::None : reading.viewFault;
  if (const char* fault = ViewFaultText(viewFault_)) SetStatus(fault);
}

void PlayController::EndPlayHintIfDone(const MoveResult& move) {
  if (flags_.playHintMode &&
      (move.clicked || static_cast<std::uint32_t>(Now() - playHintStart) >= kPlayHintGiveUpMs))
    OnAutoPlay();
}

void PlayController::DeferredMove() {
  if (game_.EngineBusy()) return;
  Kill(kTimerDeferredMove);
  const GameReading reading = Read();
  // The search answers with a button code: play the button it names.
  const Decision answer = game_.PollDeferred();
  MoveResult move;
  // Not on a screen other than the one the search decided on: that look may have been read
  // under a window that has gone since, or the game may have changed meanwhile.
  if (!answer.actions.empty() && flags_.autoPlayOn && reading.key == searchedKey_) {
    NoteView(reading.screen);
    move = PlayMove(answer, reading.key);
  }
  if (flags_.autoPlayOn) EndPlayHintIfDone(move);
  SetMoveIdle(true);
  if (flags_.autoPlayOn) Arm(kTimerAutoPlay, StepPeriod());
}

MoveResult PlayController::PlayMove(const Decision& decision, std::uint64_t keyBefore) {
  const MoveResult move = game_.PlayActionList(decision.actions, decision.target);
  SetMoveIdle(true);
  if (move.clicked) repaint_.Clicked(keyBefore, Now());
  // A click that did not reach the game is no move played: the next tick tries it again.
  if (const MoveFault fault = MoveFaultOf(move); fault != MoveFault::None || move.clicked)
    moveFault_ = fault;
  if (const char* fault = MoveFaultText(moveFault_); fault && !move.clicked) SetStatus(fault);
  return move;
}

void PlayController::SetMoveIdle(bool idle) {
  flags_.moveIdle = idle;
  Publish();
}

// ---- foreground and clock ----

void PlayController::ForegroundKeeper() {
  Kill(kTimerForeground);
  const bool inFront = game_.IsGameInForeground();
  if (inFront) frontRefused_ = false;
  if (inFront || IsMouseButtonDown(false)) {
    Arm(kTimerForeground, kForegroundMs);
  } else if (refocusPending) {
    NoteActivation(game_.ActivateGame());
    refocusPending = false;
    Arm(kTimerForeground, kForegroundMs);
  } else {
    refocusPending = true;
    Arm(kTimerForeground, kRefocusMs);
  }
}

void PlayController::ClockTick() {
  if (!clockEnabled) return;
  ClockService* clock = ThePlatform().clock;
  if (!clock) return;
  view_.SetStatusText(kSlotClock, FormatElapsed(SecondsBetween(playStartTime, clock->LocalTime())),
                      true);
}

}  // namespace kelvora
