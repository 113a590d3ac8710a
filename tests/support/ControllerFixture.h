#pragma once
// The play controller over the real game access on the simulated desktop, with the reference
// table in a window and a main window that records what it is told.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/PlayController.h"
#include "tests/support/PlayFixture.h"

namespace kelvora {

struct RecordingView : ControllerView {
  struct Hint {
    ActionList list;
    Point target;
  };
  explicit RecordingView(SimDesktop& d) : desk(&d) {}
  void SetStatusText(int slot, const std::string& text, bool) override {
    slots[static_cast<std::size_t>(slot)] = text;
    if (slot == 0) statusLog.push_back(text);
  }
  void SetAutoPlayLook(bool on) override { looks.push_back(on); }
  void ShowReading(const ScreenReading& reading) override {
    const std::string& s = reading.signature;
    signature = s;
    readTimes.push_back(desk->ElapsedMs());
  }
  void ShowHint(const ActionList& list, Point target) override { hints.push_back({list, target}); }
  bool IsAutoPlayButton(WindowId w) override { return w != kNoWindow && w == autoPlayButton; }
  void HideToTray() override { ++hidden; }

  SimDesktop* desk;
  std::array<std::string, 6> slots;
  std::vector<std::string> statusLog;
  std::vector<bool> looks;
  std::string signature;
  std::vector<std::uint64_t> readTimes;  // desktop time of each ShowReading
  std::vector<Hint> hints;
  WindowId autoPlayButton = kNoWindow;
  int hidden = 0;
};

class ControllerFixture : public PlayFixture {
 protected:
  explicit ControllerFixture(Point screen = {1920, 1080}) : PlayFixture(screen) {}

  void TearDown() override {
    controller_.reset();
    game_.reset();
    PlayFixture::TearDown();
  }

  // The table in a window (drawn at a device scale when given one), and the controller started
  // beside it.
  void Open(std::uint32_t seed, Rect rect = {100, 50, 1100, 800}, TableScale drawn = {}) {
    OpenTable(seed, rect, {60, 90}, {}, drawn);
    screen_.reset();  // the controller's game access holds the one GameScreen
    desk_.Random().Seed(seed);
    StartController();
  }
  // Closes the controller and the table, for the next case of a table.
  void Close() {
    controller_.reset();
    game_.reset();
    table_.reset();
    view_ = RecordingView(desk_);
    ASSERT_TRUE(testing::ResetEngineState());
    ResetScreenState();
    desk_.SetButtonsSwapped(false);
  }
  void StartController() {
    game_ = MakeGameAccess();
    controller_ = std::make_unique<PlayController>(*game_, view_);
    controller_->Start();
  }

  // Runs the desktop a millisecond at a time until done holds; false after maxMs on the
  // desktop's clock. The engine's search takes no time on that clock: a search that runs is
  // waited for first.
  bool RunUntil(const std::function<bool()>& done, std::uint64_t maxMs) {
    const std::uint64_t end = desk_.ElapsedMs() + maxMs;
    while (desk_.ElapsedMs() < end) {
      if (done()) return true;
      if (!WaitForSearch()) return false;
      desk_.RunFor(1);
    }
    return done();
  }
  // Until the search tick has located the game and reports monitoring.
  bool WaitMonitoring() {
    return RunUntil([&] { return view_.slots[0] == "Monitoring game..."; }, 10000);
  }
  // Clicks the table by its own rules until it shows a guess between lower and higher with no
  // button that ends or starts a screen (the engine must search there).
  void AdvanceToGuess() {
    marivo::Game& g = table_->Game();
    for (int i = 0; i < 200; ++i) {
      const marivo::View& v = g.GetView();
      bool plain = v.kind == marivo::kKindTable && !v.shown[17] && (v.shown[6] || v.shown[7]);
      for (int e = 0; e <= 5; ++e) plain = plain && !v.shown[static_cast<std::size_t>(e)];
      if (plain) return;
      g.Click(g.CorrectClickPoints().front(), desk_.TickCount());
    }
    FAIL() << "no guess position reached";
  }
  // Clicks the table by its own rules until its game-over screen shows.
  void AdvanceToGameOver() {
    marivo::Game& g = table_->Game();
    for (int i = 0; i < 500 && g.GetView().kind != marivo::kKindGameOver; ++i)
      g.Click(g.CorrectClickPoints().front(), desk_.TickCount());
    ASSERT_EQ(g.GetView().kind, marivo::kKindGameOver);
  }
  // Kelvora's own window with its AutoPlay button; returns the button.
  WindowId AddAutoPlayButton(Rect rect = {1500, 900, 1600, 940}) {
    SimWindow main;
    main.title = "Kelvora";
    main.className = "kelvora";
    main.rect = {rect.left - 20, rect.top - 20, rect.right + 20, rect.bottom + 20};
    main.own = true;
    const WindowId mainId = desk_.AddWindow(std::move(main));
    SimWindow button;
    button.title = "AutoPlay";
    button.className = "button";
    button.rect = rect;
    button.own = true;
    button.parent = mainId;
    view_.autoPlayButton = desk_.AddWindow(std::move(button));
    return view_.autoPlayButton;
  }
  // The mouse held over Kelvora's AutoPlay button: move execution clicks nothing while a button
  // is held, and the mouse watch never stops play there, so the clock can jump (JumpTo).
  void HoldOverAutoPlayButton() {
    AddAutoPlayButton();
    desk_.SetCursor({1550, 920});
    desk_.SetButtonDown(MouseButton::Left, true);
  }
  // Moves the desktop's clock to at and fires the timers that fell due.
  void JumpTo(std::uint64_t at) {
    desk_.Advance(static_cast<std::uint32_t>(at - desk_.ElapsedMs()));
    desk_.PumpMessages();
  }
  // The element the table's rules prescribe now.
  int PrescribedElement() {
    const marivo::Game& g = table_->Game();
    return marivo::HitTest(g.GetView(), g.CorrectClickPoints().front());
  }
  bool AutoPlayOn() const { return controller_->Flags().autoPlayOn; }

  RecordingView view_{desk_};
  std::unique_ptr<GameAccess> game_;
  std::unique_ptr<PlayController> controller_;
};

}  // namespace kelvora
