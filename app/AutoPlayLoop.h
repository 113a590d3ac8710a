#pragma once
// The auto-play loop of kelvora-autoplay: it owns the play flags, the screen reader and
// the engine, and plays game after game through the platform's clock and message pump. It
// knows no toolkit and no timer: RunAutoPlay ticks it with the platform's clock and pump. The
// program's timer-driven controller is PlayController.
#include <cstdint>
#include <functional>
#include <string>

#include "app/RepaintWait.h"
#include "app/Statistics.h"
#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "input/PlayState.h"
#include "screen/GameScreen.h"
#include "screen/ScreenReading.h"

namespace kelvora {

struct AutoPlayOptions {
  int games = 3;            // stop after this many finished games (0: no limit)
  std::uint32_t maxMs = 0;  // stop after this long (0: no limit)
  int speed = 0;            // PlaySpeed override (1..10); 0 keeps the setting
};

struct AutoPlayResult {
  int games = 0;
  int tokens = 0;
  int highScore = 0;
  int moves = 0;  // decisions handed to move execution
  std::string stopReason;
};

class AutoPlayLoop {
 public:
  // log receives one line per event worth telling (status changes, finished games).
  explicit AutoPlayLoop(std::function<void(const std::string&)> log = {});
  virtual ~AutoPlayLoop() = default;
  AutoPlayLoop(const AutoPlayLoop&) = delete;
  AutoPlayLoop& operator=(const AutoPlayLoop&) = delete;

  // One auto-play tick: read the screen, count a game that ended, decide (waiting for a
  // search the way the deferred tick polls it) and play. False once the games asked for are
  // played; the reason is in Result().
  bool AutoPlayStep();
  // Auto-play until the games are played, the time is up or the user presses a mouse button,
  // a tick every PlaySpeed x 301 ms of the platform's clock, pumping messages between.
  AutoPlayResult RunAutoPlay(const AutoPlayOptions& options);

  PlayFlags& Flags() { return flags_; }
  GameScreen& Screen() { return screen_; }
  Engine& GetEngine() { return engine_; }
  const ScreenReading& LastReading() const { return reading_; }
  const AutoPlayResult& Result() const { return result_; }

 private:
  void Say(const std::string& status);
  void CountEnding();
  Decision Decide();

  std::function<void(const std::string&)> log_;
  PlayFlags flags_;
  RepaintWait repaint_;
  GameScreen screen_;
  Engine engine_;
  ScreenReading reading_;
  AutoPlayResult result_;
  int gamesWanted_ = 0;  // 0: no limit
  std::string status_;   // the last status told
  Statistics stats_;     // counted as the program counts them
  bool everFound_ = false;
  std::uint32_t lastFound_ = 0;  // tick count of the last read that found the game
};

// A AutoPlayLoop's blocking run, on ThePlatform().
AutoPlayResult RunAutoPlay(const AutoPlayOptions& options,
                           const std::function<void(const std::string&)>& log);

}  // namespace kelvora
