#include "app/AutoPlayLoop.h"

#include "app/MoveFault.h"
#include "platform/Desktop.h"
#include "platform/FineTimer.h"
#include "platform/Platform.h"
#include "settings/Settings.h"

namespace kelvora {

namespace {
constexpr std::uint32_t kStepMs = 301;
constexpr std::uint32_t kPollMs = 20;
constexpr std::uint32_t kEngineWaitMs = 2000;
// A game screen changes its anchor at every change of screen kind, so the area is searched for
// anew for a few reads; only a search that lasts longer than this is worth telling.
constexpr std::uint32_t kQuietSearchMs = 3000;

std::uint32_t Now() {
  return ThePlatform().clock->TickCount();
}

EngineOptions OptionsOf(const SettingsValues& s) {
  return {s.alwayssplit, s.usepowerups};
}
}  // namespace

AutoPlayLoop::AutoPlayLoop(std::function<void(const std::string&)> log)
    : log_(std::move(log)), lastFound_(Now()) {}

// Drops a status equal to the last one, so steps can report their state at every tick and the log
// gets a line only on a change.
void AutoPlayLoop::Say(const std::string& status) {
  if (status == status_) return;
  status_ = status;
  if (log_) log_(status);
}

void AutoPlayLoop::CountEnding() {
  // The screen reader as the statistics see the game.
  struct Source : StatisticsSource {
    explicit Source(GameScreen& s) : screen(s) {}
    bool IsGameInForeground() override { return screen.IsGameInForeground(); }
    bool AnchorInLeftThird() override { return TheScreenState().anchorInLeftThird; }
    std::int32_t ReadTokensWon() override { return screen.ReadTokensWon(); }
    std::int32_t ReadScore() override { return screen.ReadScore(); }
    GameScreen& screen;
  } source(screen_);
  // The qualifier is needed: inside the class the member CountEnding hides the free function that
  // does the counting.
  const std::optional<CountedEnding> ending =
      kelvora::CountEnding(stats_, reading_.signature, source);
  result_.games = stats_.gamesPlayed;
  result_.tokens = stats_.tokensWon;
  result_.highScore = stats_.highScore;
  if (ending && log_)
    log_("game " + std::to_string(result_.games) + " over: " + std::to_string(ending->tokens) +
         " tokens, score " + std::to_string(ending->score));
}

Decision AutoPlayLoop::Decide() {
  const EngineOptions options = OptionsOf(TheSettings());
  const ScreenReading& r = reading_;
  Decision decision = engine_.DecideMove(r.signature, r.hand, r.pickSpots, options);
  // The search runs on its own thread; poll for its answer as the deferred tick does.
  for (std::uint32_t waited = 0;
       decision.actions.empty() && engine_.IsSearching() && waited < kEngineWaitMs;
       waited += kPollMs) {
    WaitPumping(kPollMs);
    decision = engine_.DecideMove(r.signature, r.hand, r.pickSpots, options);
  }
  return decision;
}

bool AutoPlayLoop::AutoPlayStep() {
  reading_ = screen_.ReadScreenState();
  const bool quiet = everFound_ && Now() - lastFound_ < kQuietSearchMs;
  if (!screen_.HasGameWindow()) {
    if (!quiet) Say("Game Not Found");
    return true;
  }
  if (!reading_.AreaFound()) {
    if (!quiet) Say("Searching for game area");
    return true;
  }
  everFound_ = true;
  lastFound_ = Now();
  if (!screen_.IsGameInForeground()) screen_.ActivateGame();
  const int before = result_.games;
  CountEnding();
  const bool lastGame = result_.games != before && gamesWanted_ && result_.games >= gamesWanted_;

  // A late repaint still shows the screen the last move was played on.
  const std::uint64_t key = ReadingKey(reading_);
  if (!lastGame && repaint_.Waiting(key, Now())) return true;
  const Decision decision = Decide();
  Say("Playing...");
  if (!decision.actions.empty()) {
    const SettingsValues& s = TheSettings();
    flags_.moveIdle = false;
    const MoveResult move =
        PlayActionList(reading_, decision, {s.PlaySpeed, s.AlwaysPlayAgain}, flags_);
    flags_.moveIdle = true;
    // A move whose click did not reach the game is no move played: the next step tries it again.
    if (const char* fault = MoveFaultText(MoveFaultOf(move)); fault && !move.clicked) Say(fault);
    if (move.clicked) {
      repaint_.Clicked(key, Now());
      ++result_.moves;
    }
  }
  if (lastGame) {
    result_.stopReason = "played the games asked for";
    return false;
  }
  return true;
}

AutoPlayResult AutoPlayLoop::RunAutoPlay(const AutoPlayOptions& options) {
  SettingsValues& settings = TheSettings();
  if (options.speed >= 1 && options.speed <= 10) settings.PlaySpeed = options.speed;
  settings.AlwaysPlayAgain = true;
  gamesWanted_ = options.games;
  result_ = AutoPlayResult{};
  stats_ = Statistics{};
  flags_.autoPlayOn = true;
  const FineTimerHold fineTimer;  // the clicks' short sleeps keep to the millisecond
  const std::uint32_t start = Now();
  while (true) {
    if (options.maxMs && Now() - start >= options.maxMs) {
      result_.stopReason = "time is up";
      break;
    }
    if (IsMouseButtonDown(false) || IsMouseButtonDown(true)) {
      result_.stopReason = "the user took the mouse";
      break;
    }
    if (!AutoPlayStep()) break;
    WaitPumping(static_cast<std::uint32_t>(settings.PlaySpeed) * kStepMs);
  }
  flags_.autoPlayOn = false;
  return result_;
}

AutoPlayResult RunAutoPlay(const AutoPlayOptions& options,
                           const std::function<void(const std::string&)>& log) {
  AutoPlayLoop controller(log);
  return controller.RunAutoPlay(options);
}

}  // namespace kelvora
