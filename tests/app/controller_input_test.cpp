// The play controller when its clicks cannot reach the game: the game's program runs elevated,
// an elevated window keeps the foreground, or the cursor is kept away from the game. Nothing is
// counted as played, the status line says what the user can do, and play goes on once mended.
#include "tests/support/ControllerFixture.h"

namespace kelvora {
namespace {

using ControllerInput = ControllerFixture;

constexpr Point kBareDesktop{1500, 1000};

int PressesSince(const SimDesktop& desk, std::size_t from) {
  int n = 0;
  const auto& log = desk.InputLog();
  for (std::size_t i = from; i < log.size(); ++i) n += log[i].kind == SimInputEvent::ButtonDown;
  return n;
}

// Play Hint ends after the first move played; a click that did not reach the game keeps it
// waiting, and the status line keeps telling why while it lasts.
TEST_F(ControllerInput, AClickThatCannotReachTheGameIsToldAndNotCounted) {
  enum How { GameElevated, ElevatedWindowInFront, CursorConfined };
  const struct {
    const char* name;
    How how;
    const char* status;
  } cases[] = {
      {"the game's program runs elevated", GameElevated, "Run Kelvora as admin"},
      {"an elevated window keeps the foreground", ElevatedWindowInFront, "Click the game to play"},
      {"the cursor is confined beside the game", CursorConfined, "Cursor kept from game"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(63);
    ASSERT_TRUE(WaitMonitoring());
    desk_.SetCursor(kBareDesktop);
    WindowId front = kNoWindow;
    switch (c.how) {
      case GameElevated:
        desk_.Find(table_->Id())->elevated = true;
        break;
      case ElevatedWindowInFront: {
        SimWindow w;  // beside the game, covering none of it
        w.title = "Task Manager";
        w.className = "TaskManagerWindow";
        w.rect = {1200, 100, 1700, 600};
        w.elevated = true;
        front = desk_.AddWindow(std::move(w));
        desk_.SetForeground(front);
        break;
      }
      case CursorConfined:
        desk_.ConfineCursor({1200, 0, 1920, 1080});
        break;
    }
    const int clicks = table_->Game().Stats().clicks;
    const std::size_t logged = desk_.InputLog().size();
    controller_->OnPlayHint();
    ASSERT_TRUE(AutoPlayOn());
    desk_.RunFor(1500);
    EXPECT_EQ(PressesSince(desk_, logged), 0);
    EXPECT_EQ(table_->Game().Stats().clicks, clicks);
    EXPECT_TRUE(controller_->Flags().playHintMode);  // no move counted as played
    EXPECT_EQ(view_.slots[0], c.status);
    const std::size_t told = view_.statusLog.size();
    desk_.RunFor(600);
    for (std::size_t i = told; i < view_.statusLog.size(); ++i)
      EXPECT_EQ(view_.statusLog[i], c.status);

    // Mended: the game started normally, the user's click on the game, the confinement ended.
    switch (c.how) {
      case GameElevated:
        desk_.Find(table_->Id())->elevated = false;
        break;
      case ElevatedWindowInFront:
        desk_.SetForeground(table_->Id());
        break;
      case CursorConfined:
        desk_.ConfineCursor({});
        break;
    }
    ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 800));
    EXPECT_EQ(table_->Game().Stats().clicks, clicks + 1);
    EXPECT_EQ(table_->Game().Stats().misses, 0);
    if (front != kNoWindow) desk_.RemoveWindow(front);
    Close();
  }
}

// The foreground keeper's activation refused while auto-play runs: an elevated window took the
// foreground. The status line says so until the game is in front again, and nothing is played
// meanwhile.
TEST_F(ControllerInput, ForegroundRefusedToTheKeeperIsTold) {
  Open(64);
  ASSERT_TRUE(WaitMonitoring());
  desk_.SetCursor(kBareDesktop);
  controller_->OnAutoPlay();
  ASSERT_TRUE(RunUntil([&] { return table_->Game().Stats().clicks > 0; }, 5000));
  ASSERT_EQ(view_.slots[0], "Playing...");

  SimWindow w;
  w.title = "Task Manager";
  w.className = "TaskManagerWindow";
  w.rect = {1200, 100, 1700, 600};
  w.elevated = true;
  const WindowId front = desk_.AddWindow(std::move(w));
  desk_.SetForeground(front);
  const int clicks = table_->Game().Stats().clicks;
  // The keeper waits 3 s before it takes the foreground back, and is refused.
  ASSERT_TRUE(RunUntil([&] { return view_.slots[0] == "Click the game to play"; }, 4500));
  EXPECT_EQ(desk_.Foreground(), front);
  desk_.RunFor(4000);  // the keeper tries again, refused again
  EXPECT_EQ(view_.slots[0], "Click the game to play");
  EXPECT_EQ(table_->Game().Stats().clicks, clicks);
  EXPECT_TRUE(AutoPlayOn());

  desk_.SetForeground(table_->Id());  // the user's click on the game
  ASSERT_TRUE(RunUntil([&] { return table_->Game().Stats().clicks > clicks; }, 2000));
  ASSERT_TRUE(RunUntil([&] { return view_.slots[0] != "Click the game to play"; }, 600));
  EXPECT_TRUE(view_.slots[0] == "Playing..." || view_.slots[0] == "Thinking...") << view_.slots[0];
  EXPECT_EQ(table_->Game().Stats().misses, 0);
}

}  // namespace
}  // namespace kelvora
