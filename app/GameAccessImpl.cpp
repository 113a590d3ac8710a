// GameAccess on the screen reader (GameScreen), the engine and move execution of this build.
// This is the one file that knows their interfaces.
#include "app/GameAccess.h"
#include "engine/Engine.h"
#include "input/PlayState.h"
#include "platform/Platform.h"
#include "screen/GameScreen.h"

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

std::uint64_t ReadingKey(const std::string& signature, const ScreenState& state) {
  KeyHash h;
  for (char c : signature) h.Add(static_cast<unsigned char>(c));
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

  ScreenReading ReadScreenState() override {
    ScreenReading r;
    r.signature = screen_.ReadScreenState();
    r.key = ReadingKey(r.signature, TheScreenState());
    return r;
  }
  std::int32_t ReadTokensWon() override { return screen_.ReadTokensWon(); }
  std::int32_t ReadScore() override { return screen_.ReadScore(); }

  MoveDecision DecideMove(const ScreenReading& reading) override {
    const ScreenState& st = TheScreenState();
    MoveDecision d;
    d.actions = engine_.DecideMove(reading.signature, st.hand, st.pickSpots);
    d.engineBusy = EngineBusy();
    d.target = TheEngineState().target.Load(std::memory_order_acquire);
    return d;
  }
  bool EngineBusy() override { return TheEngineState().engineBusy.load(std::memory_order_acquire); }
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
    PlayFlags& f = ThePlayFlags();
    f.autoPlayOn = flags.autoPlayOn;
    f.playHintMode = flags.playHintMode;
    f.moveIdle = flags.moveIdle;
  }
  void PlayActionList(const ActionCodes& list) override { screen_.PlayActionList(list); }

  bool BugReportWindowOpen() override {
    WindowService* windows = ThePlatform().windows;
    if (!windows) return false;
    for (WindowId w : windows->TopLevelWindows())
      if (windows->ClassName(w) == kBugReportClass && windows->Title(w) == kBugReportTitle)
        return true;
    return false;
  }

 private:
  GameScreen screen_;
  Engine engine_;
};

}  // namespace

std::unique_ptr<GameAccess> MakeGameAccess() {
  return std::make_unique<GameAccessImpl>();
}

}  // namespace kelvora
