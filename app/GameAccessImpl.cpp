// GameAccess on the screen reader (GameScreen), the engine and move execution of this build.
// This is the one file that knows their interfaces.
#include "app/GameAccess.h"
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

// FNV-1a over the values a move depends on.
class KeyHash {
 public:
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (v >> (8 * i)) & 0xFF;
      h_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

std::uint64_t ReadingKey(const ScreenReading& state) {
  KeyHash h;
  for (char c : state.signature) h.Add(static_cast<unsigned char>(c));
  h.Add(state.hand.size());
  for (const Card& card : state.hand)
    h.Add((static_cast<std::uint64_t>(static_cast<std::uint32_t>(card.rank)) << 1) |
          (card.extraCard ? 1 : 0));
  h.Add(state.pickSpots.size());
  for (const Point& p : state.pickSpots)
    h.Add((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
          static_cast<std::uint32_t>(p.y));
  return h.Value();
}

class GameAccessImpl : public GameAccess {
 public:
  bool HasGameWindow() override { return screen_.HasGameWindow(); }
  bool IsGameAreaFound() override { return screen_.IsGameAreaFound(); }
  bool FindGameArea() override { return screen_.FindGameArea(); }
  bool IsGameInForeground() override { return screen_.IsGameInForeground(); }
  void ActivateGame() override { screen_.ActivateGame(); }
  bool ZoomResetPending() override { return TheScreenState().zoomResetPending; }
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

  MoveDecision DecideMove(const GameReading& reading) override {
    const SettingsValues& settings = TheSettings();
    const Decision decision =
        engine_.DecideMove(reading.screen.signature, reading.screen.hand, reading.screen.pickSpots,
                           {settings.alwayssplit, settings.usepowerups});
    MoveDecision d;
    d.actions = decision.actions;
    d.engineBusy = decision.searching;
    d.target = decision.target;
    return d;
  }
  bool EngineBusy() override { return engine_.IsSearching(); }
  MoveDecision PollDeferred() override {
    EngineState& e = TheEngineState();
    MoveDecision d;
    d.engineBusy = e.engineBusy.load(std::memory_order_acquire);
    if (d.engineBusy) return d;
    d.target = e.target.Load(std::memory_order_acquire);
    d.actions = MapTarget(d.target, e.search.signature);
    return d;
  }

  void SetPlayFlags(const ControllerFlags& flags) override {
    flags_.autoPlayOn = flags.autoPlayOn;
    flags_.playHintMode = flags.playHintMode;
    flags_.moveIdle = flags.moveIdle;
  }
  // Plays on the latest reading; move execution reads flags_ again between actions, so a stop
  // published during a wait takes effect before the next click.
  void PlayActionList(const ActionCodes& list, Point target) override {
    Decision decision;
    decision.actions = list;
    decision.target = target;
    const SettingsValues& settings = TheSettings();
    kelvora::PlayActionList(last_, decision, {settings.PlaySpeed, settings.AlwaysPlayAgain},
                            flags_);
  }

  bool BugReportWindowOpen() override {
    WindowService* windows = ThePlatform().windows;
    if (!windows) return false;
    for (WindowId w : windows->TopLevelWindows())
      if (windows->ClassName(w) == kBugReportClass && windows->Title(w) == kBugReportTitle)
        return true;
    return false;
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
