// GameAccess on the screen reader (GameScreen), the engine and move execution of this build.
// This is the one file that knows their interfaces.
#include "app/GameAccess.h"
#include "app/RepaintWait.h"
#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "input/PlayState.h"
#include "platform/Platform.h"
#include "screen/GameScreen.h"
#include "settings/Settings.h"

namespace kelvora {

namespace {

constexpr const char* kBugReportClass = "libBRDlg";
constexpr const char* kBugReportTitle = "Send Bug Report";

class GameAccessImpl : public GameAccess {
 public:
  bool HasGameWindow() override { return screen_.HasGameWindow(); }
  bool IsGameAreaFound() override { return screen_.IsGameAreaFound(); }
  bool FindGameArea() override { return screen_.FindGameArea(); }
  bool IsGameInForeground() override { return screen_.IsGameInForeground(); }
  bool ActivateGame() override { return screen_.ActivateGame(); }
  bool ZoomResetPending() override { return TheScreenState().zoom.ResetPending(); }
  bool AnchorInLeftThird() override { return TheScreenState().anchorInLeftThird; }

  GameReading ReadScreenState() override {
    GameReading r;
    r.screen = screen_.ReadScreenState();
    r.key = ReadingKey(r.screen);
    last_ = r.screen;
    return r;
  }
  std::int32_t ReadTokensWon() override { return screen_.ReadTokensWon(); }
  std::int32_t ReadScore() override { return screen_.ReadScore(); }

  Decision DecideMove(const GameReading& reading) override {
    const SettingsValues& settings = TheSettings();
    return engine_.DecideMove(reading.screen.signature, reading.screen.hand,
                              reading.screen.pickSpots,
                              {settings.alwayssplit, settings.usepowerups});
  }
  bool EngineBusy() override { return engine_.IsSearching(); }
  Decision PollDeferred() override {
    EngineState& e = TheEngineState();
    Decision d;
    d.searching = e.engineBusy.load(std::memory_order_acquire);
    if (d.searching) return d;
    d.target = e.target.Load(std::memory_order_acquire);
    d.actions = MapTarget(d.target, e.search.signature);
    return d;
  }

  void SetPlayFlags(const PlayFlags& flags) override { flags_ = flags; }
  // Plays on the latest reading; move execution reads flags_ again between actions, so a stop
  // published during a wait takes effect before the next click.
  MoveResult PlayActionList(const ActionList& list, Point target) override {
    Decision decision;
    decision.actions = list;
    decision.target = target;
    const SettingsValues& settings = TheSettings();
    return kelvora::PlayActionList(last_, decision, {settings.PlaySpeed, settings.AlwaysPlayAgain},
                                   flags_);
  }

  // The bug-report window by its class and title, and Kelvora's own by its title alone: on
  // Windows every dialog of the toolkit has the class the toolkit registered, which no window
  // can choose for itself, so the class never names ours there.
  bool BugReportWindowOpen() override {
    WindowService* windows = ThePlatform().windows;
    return windows && windows->HasOwnOrClassWindow(kBugReportTitle, kBugReportClass);
  }

  WindowId GameWindow() override { return screen_.GameWindow(); }

 private:
  GameScreen screen_;
  Engine engine_;
  ScreenReading last_;  // the reading the next move plays on
  PlayFlags flags_;     // the controller's flags as last published
};

}  // namespace

std::unique_ptr<GameAccess> MakeGameAccess() {
  return std::make_unique<GameAccessImpl>();
}

}  // namespace kelvora
