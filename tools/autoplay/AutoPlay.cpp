#include "tools/autoplay/AutoPlay.h"

#include "engine/Engine.h"
#include "input/Mouse.h"
#include "input/MoveExecution.h"
#include "input/PlayState.h"
#include "platform/Platform.h"
#include "screen/GameScreen.h"
#include "settings/Settings.h"

namespace kelvora {

namespace {
constexpr std::uint32_t kStepMs = 301;
constexpr std::uint32_t kPollMs = 20;
constexpr std::uint32_t kEngineWaitMs = 2000;
// A game screen changes its anchor at every change of screen kind, so the area is searched for
// anew for a few reads; only a search that lasts longer than this is worth telling.
constexpr std::uint32_t kQuietSearchMs = 3000;

}  // namespace

AutoPlayResult RunAutoPlay(const AutoPlayOptions& options,
                           const std::function<void(const std::string&)>& log) {
  ClockService& clock = *ThePlatform().clock;
  SettingsValues& settings = TheSettings();
  if (options.speed >= 1 && options.speed <= 10) settings.PlaySpeed = options.speed;
  settings.AlwaysPlayAgain = true;

  GameScreen game;
  Engine engine;
  PlayFlags flags;
  flags.autoPlayOn = true;
  AutoPlayResult result;
  const std::uint32_t start = clock.TickCount();
  std::string status;
  bool gameInProgress = true;  // an ending is counted once, re-armed by a game screen
  bool everFound = false;
  std::uint32_t lastFound = start;
  bool lastGame = false;  // the last game asked for has ended: finish it, then stop
  auto say = [&](const std::string& s) {
    if (s != status) log(status = s);
  };

  while (true) {
    if (options.maxMs && clock.TickCount() - start >= options.maxMs) {
      result.stopReason = "time is up";
      break;
    }
    if (IsMouseButtonDown(false) || IsMouseButtonDown(true)) {
      result.stopReason = "the user took the mouse";
      break;
    }
    const ScreenReading reading = game.ReadScreenState();
    const std::string& sig = reading.signature;
    const bool quiet = everFound && clock.TickCount() - lastFound < kQuietSearchMs;
    if (!game.HasGameWindow()) {
      if (!quiet) say("Game Not Found");
    } else if (!game.IsGameAreaFound()) {
      if (!quiet) say("Searching for game area");
    } else {
      everFound = true;
      lastFound = clock.TickCount();
      if (!game.IsGameInForeground()) game.ActivateGame();
      const bool isEnd = sig[1] == 'X' || sig[5] == 'X';
      if (!isEnd) gameInProgress = true;
      if (isEnd && gameInProgress) {
        gameInProgress = false;
        const int tokens = game.ReadTokensWon();
        const int score = game.ReadScore();
        ++result.games;
        result.tokens += tokens;
        if (score > result.highScore) result.highScore = score;
        log("game " + std::to_string(result.games) + " over: " + std::to_string(tokens) +
            " tokens, score " + std::to_string(score));
        lastGame = options.games && result.games >= options.games;
      }
      const EngineOptions engineOptions{settings.alwayssplit, settings.usepowerups};
      Decision decision = engine.DecideMove(sig, reading.hand, reading.pickSpots, engineOptions);
      // The search runs on its own thread; poll for its answer as the deferred tick does.
      for (std::uint32_t waited = 0;
           decision.actions.empty() && engine.IsSearching() && waited < kEngineWaitMs;
           waited += kPollMs) {
        WaitPumping(kPollMs);
        decision = engine.DecideMove(sig, reading.hand, reading.pickSpots, engineOptions);
      }
      say("Playing...");
      if (!decision.actions.empty()) {
        flags.moveIdle = false;
        PlayActionList(reading, decision, {settings.PlaySpeed, settings.AlwaysPlayAgain}, flags);
        flags.moveIdle = true;
        ++result.moves;
      }
      if (lastGame) {
        result.stopReason = "played the games asked for";
        break;
      }
    }
    WaitPumping(static_cast<std::uint32_t>(settings.PlaySpeed) * kStepMs);
  }
  flags.autoPlayOn = false;
  return result;
}

}  // namespace kelvora
