// The play controller's timers and rules on the simulated desktop with the reference table.
#include <regex>

#include "app/ElapsedClock.h"
#include "settings/SaveSettings.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using Controller = ControllerFixture;

constexpr Point kBareDesktop{1500, 1000};

TEST_F(Controller, StatusLineFollowsTheSearchAndPausesForTheBugReport) {
  StartController();
  ASSERT_TRUE(RunUntil([&] { return view_.slots[0] == "Game Not Found"; }, 600));
  EXPECT_EQ(view_.slots[2], "Games: 0");
  // No game: AutoPlay changes nothing.
  controller_->OnAutoPlay();
  EXPECT_FALSE(AutoPlayOn());
  EXPECT_TRUE(view_.looks.empty());
  EXPECT_FALSE(desk_.TimerActive(kTimerAutoPlay));

  OpenTable(51);
  screen_.reset();
  ASSERT_TRUE(WaitMonitoring());
  SimWindow bug;
  bug.title = "Send Bug Report";
  bug.className = "libBRDlg";
  bug.rect = {1300, 600, 1700, 900};
  const WindowId bugId = desk_.AddWindow(std::move(bug));
  table_.reset();
  const std::size_t before = view_.statusLog.size();
  desk_.RunFor(3000);
  EXPECT_EQ(view_.statusLog.size(), before);  // the search tick neither searches nor reports
  desk_.RemoveWindow(bugId);
  EXPECT_TRUE(RunUntil([&] { return view_.slots[0] == "Game Not Found"; }, 1100)) << view_.slots[0];
  EXPECT_EQ(desk_.TimerPeriod(kTimerSearch), 500u);
}

// The bug-report window pauses the search tick by its class and title, and Kelvora's own by
// its title: on Windows the toolkit's dialogs cannot take the class "libBRDlg".
TEST_F(Controller, SearchTickPausesForEitherBugReportWindow) {
  struct Case {
    const char* name;
    const char* className;
    const char* title;
    bool own;
    bool pauses;
  };
  const Case cases[] = {
      {"the support library's window", "libBRDlg", "Send Bug Report", false, true},
      {"Kelvora's own, of the toolkit's class", "#32770", "Send Bug Report", true, true},
      {"another program's window of that title", "#32770", "Send Bug Report", false, false},
      {"one of Kelvora's other windows", "#32770", "Options", true, false},
  };
  StartController();
  ASSERT_TRUE(RunUntil([&] { return view_.slots[0] == "Game Not Found"; }, 600));
  for (const Case& c : cases) {
    SimWindow window;
    window.className = c.className;
    window.title = c.title;
    window.own = c.own;
    window.rect = {1300, 600, 1700, 900};
    const WindowId id = desk_.AddWindow(std::move(window));
    view_.slots[0].clear();
    desk_.RunFor(1500);
    EXPECT_EQ(view_.slots[0].empty(), c.pauses) << c.name << ": " << view_.slots[0];
    desk_.RemoveWindow(id);
  }
}

TEST_F(Controller, AutoPlayTicksAtPlaySpeedTimes301Ms) {
  for (int speed : {1, 10}) {
    SCOPED_TRACE(speed);
    TheSettings().PlaySpeed = speed;
    Open(52);
    ASSERT_TRUE(WaitMonitoring());
    // The user holds the button over the AutoPlay button: nothing is clicked, nothing stops,
    // and every tick is a read.
    AddAutoPlayButton();
    const std::uint64_t on = desk_.ElapsedMs();
    controller_->OnAutoPlay();
    EXPECT_EQ(desk_.TimerPeriod(kTimerAutoPlay), 500u);
    desk_.SetCursor({1550, 920});
    desk_.SetButtonDown(MouseButton::Left, true);
    view_.readTimes.clear();
    const int clicks = table_->Game().Stats().clicks;
    const std::uint32_t period = static_cast<std::uint32_t>(speed) * 301;
    RunUntil([] { return false; }, 500 + 12 * period);
    EXPECT_TRUE(AutoPlayOn());
    EXPECT_EQ(view_.slots[0], "Playing...");
    EXPECT_EQ(table_->Game().Stats().clicks, clicks);
    EXPECT_EQ(desk_.TimerPeriod(kTimerAutoPlay), period);
    ASSERT_GE(view_.readTimes.size(), 10u);
    EXPECT_EQ(view_.readTimes[0], on + 500);
    // The first answer may come from a search, polled 20 ms later, which restarts the count.
    const std::uint64_t first = view_.readTimes[1] - view_.readTimes[0];
    EXPECT_TRUE(first == period || first == period + 20) << first;
    for (std::size_t i = 2; i < view_.readTimes.size(); ++i)
      EXPECT_EQ(view_.readTimes[i] - view_.readTimes[i - 1], period);
    desk_.SetButtonDown(MouseButton::Left, false);
    Close();
  }
}

// Windows' timer resolution is raised for the clicks while auto-play runs, and only then:
// whichever way play ends (Stop, Play Hint done, the window closed while playing), the hold goes.
TEST_F(Controller, FineTimerIsHeldWhileAutoPlayRunsAndOnlyThen) {
  Open(53);
  ASSERT_TRUE(WaitMonitoring());
  EXPECT_EQ(desk_.FineTimerHolds(), 0);  // monitoring sleeps coarse
  controller_->OnAutoPlay();
  EXPECT_EQ(desk_.FineTimerHolds(), 1);
  desk_.RunFor(3000);
  EXPECT_EQ(desk_.FineTimerHolds(), 1);  // the ticks and moves take no hold of their own
  controller_->OnAutoPlay();
  EXPECT_EQ(desk_.FineTimerHolds(), 0);

  // Play Hint waits for no move in flight (a deferred one ends once its search does).
  ASSERT_TRUE(RunUntil([&] { return controller_->Flags().moveIdle; }, 3000));
  controller_->OnPlayHint();
  ASSERT_TRUE(AutoPlayOn());
  EXPECT_EQ(desk_.FineTimerHolds(), 1);
  ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 4000));
  EXPECT_EQ(desk_.FineTimerHolds(), 0);

  controller_->OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn());
  controller_.reset();  // the main window closed while playing
  EXPECT_EQ(desk_.FineTimerHolds(), 0);
  Close();
}

TEST_F(Controller, MouseHeldStillStopsAutoPlay) {
  struct Case {
    const char* name;
    bool swapped;
    MouseButton held;
    std::int32_t moveBy;  // after 1.5 s, 0: none
    bool stops;
    std::uint64_t earliest, latest;  // of the stop, after the press
  } cases[] = {
      {"held still", false, MouseButton::Left, 0, true, 3000, 3700},
      {"15 px", false, MouseButton::Left, 15, true, 3000, 3700},
      {"16 px restarts", false, MouseButton::Left, 16, true, 4500, 5200},
      {"swapped: right watched", true, MouseButton::Right, 0, true, 3000, 3700},
      {"swapped: left ignored", true, MouseButton::Left, 0, false, 0, 0},
      {"right ignored", false, MouseButton::Right, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(53);
    desk_.SetButtonsSwapped(c.swapped);
    ASSERT_TRUE(WaitMonitoring());
    controller_->OnAutoPlay();
    desk_.RunFor(1000);
    desk_.SetCursor(kBareDesktop);
    desk_.SetButtonDown(c.held, true);
    const std::uint64_t press = desk_.ElapsedMs();
    desk_.RunFor(1500);
    if (c.moveBy) desk_.SetCursor({kBareDesktop.x + c.moveBy, kBareDesktop.y});
    RunUntil([&] { return !AutoPlayOn(); }, 6000);
    if (c.stops) {
      EXPECT_FALSE(AutoPlayOn());
      const std::uint64_t after = desk_.ElapsedMs() - press;
      EXPECT_GE(after, c.earliest);
      EXPECT_LE(after, c.latest);
      EXPECT_EQ(view_.looks.back(), false);
    } else {
      EXPECT_TRUE(AutoPlayOn());
    }
    desk_.SetButtonDown(c.held, false);
    Close();
  }
}

// Each run watches the mouse afresh: the button held again where the last run was stopped by
// it does not stop the new run before it has been held still for 3 s.
TEST_F(Controller, MouseWatchStartsAfreshWithEachRun) {
  Open(53);
  ASSERT_TRUE(WaitMonitoring());
  controller_->OnAutoPlay();
  desk_.RunFor(1000);
  desk_.SetCursor(kBareDesktop);
  desk_.SetButtonDown(MouseButton::Left, true);
  ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 5000));
  desk_.SetButtonDown(MouseButton::Left, false);
  desk_.RunFor(10000);
  controller_->OnAutoPlay();
  ASSERT_TRUE(AutoPlayOn());
  desk_.SetCursor(kBareDesktop);
  desk_.SetButtonDown(MouseButton::Left, true);
  const std::uint64_t press = desk_.ElapsedMs();
  ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 5000));
  EXPECT_GE(desk_.ElapsedMs() - press, 3000u);
  desk_.SetButtonDown(MouseButton::Left, false);
}

// The stop from outside the window (`kelvora --stop`) ends auto-play and Play Hint as the held
// button does, with no click after it, and never starts auto-play when it is off.
TEST_F(Controller, AnOutsideStopOnlyEverEndsPlay) {
  Open(53);
  ASSERT_TRUE(WaitMonitoring());
  desk_.SetCursor(kBareDesktop);
  const std::size_t looks = view_.looks.size();
  controller_->StopAutoPlay();
  desk_.RunFor(2000);
  EXPECT_FALSE(AutoPlayOn());
  EXPECT_EQ(view_.looks.size(), looks);
  for (bool hint : {false, true}) {
    SCOPED_TRACE(hint ? "Play Hint" : "AutoPlay");
    if (hint)
      controller_->OnPlayHint();
    else
      controller_->OnAutoPlay();
    ASSERT_TRUE(AutoPlayOn());
    controller_->StopAutoPlay();
    EXPECT_FALSE(AutoPlayOn());
    EXPECT_FALSE(controller_->Flags().playHintMode);
    EXPECT_EQ(view_.looks.back(), false);
    const int clicks = table_->Game().Stats().clicks;
    desk_.RunFor(3000);
    EXPECT_EQ(table_->Game().Stats().clicks, clicks) << "it clicked after the stop";
    EXPECT_EQ(view_.slots[0], "Monitoring game...");
  }
}

TEST_F(Controller, PlayTimeArmsItsTimerAndSwitchingKeepsPlayAgainOn) {
  struct Case {
    int playTime;
    bool playAgainBefore;
    std::uint32_t period;  // 0: no timer
    bool playAgainAfter;
  } cases[] = {
      {0, false, 3600000, true},
      {3, true, 28800000, true},
      {5, false, 86400000, true},
      {6, false, 0, false},  // Never Stop
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playTime);
    TheSettings().PlayTime = c.playTime;
    TheSettings().AlwaysPlayAgain = c.playAgainBefore;
    Open(54);
    ASSERT_TRUE(WaitMonitoring());
    controller_->OnAutoPlay();
    ASSERT_TRUE(AutoPlayOn());
    EXPECT_EQ(desk_.TimerActive(kTimerPlayTime), c.period != 0);
    EXPECT_EQ(desk_.TimerPeriod(kTimerPlayTime), c.period);
    EXPECT_EQ(TheSettings().AlwaysPlayAgain, c.playAgainAfter);
    EXPECT_EQ(desk_.TimerPeriod(kTimerClock), 1000u);
    EXPECT_EQ(desk_.TimerPeriod(kTimerForeground), 500u);
    controller_->OnAutoPlay();
    for (int id : {kTimerAutoPlay, kTimerPlayTime, kTimerClock, kTimerForeground})
      EXPECT_FALSE(desk_.TimerActive(id)) << id;
    Close();
  }
}

TEST_F(Controller, PlayTimeOverLetsTheGameEndThenStops) {
  TheSettings().PlayTime = 0;
  TheSettings().AlwaysPlayAgain = true;
  Open(55);
  ASSERT_TRUE(WaitMonitoring());
  const std::uint64_t on = desk_.ElapsedMs();
  controller_->OnAutoPlay();
  HoldOverAutoPlayButton();
  JumpTo(on + 3599999);
  EXPECT_TRUE(TheSettings().AlwaysPlayAgain);
  desk_.Advance(1);
  desk_.PumpMessages();
  EXPECT_FALSE(TheSettings().AlwaysPlayAgain);
  EXPECT_TRUE(AutoPlayOn());
  desk_.SetButtonDown(MouseButton::Left, false);
  const int games = table_->Game().Stats().games;
  ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 3600 * 1000));
  // It stops at the end of the game, before the game-over screen is asked for.
  const marivo::Game& g = table_->Game();
  EXPECT_TRUE(g.GetView().shown[1]);
  EXPECT_EQ(g.Stats().games, games);
  EXPECT_EQ(controller_->Stats().gamesPlayed, 1);
  const int clicks = g.Stats().clicks;
  desk_.RunFor(3000);
  EXPECT_EQ(g.Stats().clicks, clicks);
  EXPECT_EQ(g.Stats().misses, 0);
  // Switching off with a limit chosen turns play-again on for the next run.
  EXPECT_TRUE(TheSettings().AlwaysPlayAgain);
}

// The run's play time is the controller's: the options dialog's OK (which puts AlwaysPlayAgain
// back on while a limit is chosen) does not undo a time that is over, and a limit chosen during
// the run counts from the moment auto-play was switched on.
TEST_F(Controller, PlayTimeOfARunHoldsWhateverTheOptionsSay) {
  struct Case {
    const char* name;
    int playTimeAtStart;
    std::uint32_t chosenAfterMs;  // when the options' OK changes the settings
    int playTimeChosen;
    bool playAgainChosen;
    bool overAtOnce;            // the run's time is over once the tick has seen the change
    std::uint32_t timerLeftMs;  // else: what timer 106 has left (0: not armed)
  } cases[] = {
      {"time over, then OK in the options", 0, 3600000, 0, false, true, 0},
      {"a limit chosen during the run", kPlayTimeNoLimit, 1800000, 0, true, false, 1800000},
      {"a limit chosen that is already over", kPlayTimeNoLimit, 7200000, 0, true, true, 0},
      {"Never Stop chosen after the time is over", 0, 3600000, kPlayTimeNoLimit, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    desk_.SetExecutableDir(dir.Path());
    TheSettings().PlayTime = c.playTimeAtStart;
    TheSettings().AlwaysPlayAgain = true;
    Open(55);
    ASSERT_TRUE(WaitMonitoring());
    const std::uint64_t on = desk_.ElapsedMs();
    controller_->OnAutoPlay();
    HoldOverAutoPlayButton();
    JumpTo(on + c.chosenAfterMs);
    // OK in the options dialog: the settings as it shows them are written and loaded again.
    SettingsValues chosen = TheSettings();
    chosen.PlayTime = c.playTimeChosen;
    chosen.AlwaysPlayAgain = c.playAgainChosen;
    ASSERT_TRUE(WriteSettingsFile(chosen));
    LoadSettings();
    desk_.RunFor(kAutoPlayStepMs + 10);
    EXPECT_EQ(controller_->PlayTimeIsOver(), c.overAtOnce);
    EXPECT_TRUE(AutoPlayOn());
    if (!c.overAtOnce) {
      ASSERT_EQ(desk_.TimerActive(kTimerPlayTime), c.timerLeftMs != 0);
      const std::uint64_t due = desk_.ElapsedMs() + desk_.TimerPeriod(kTimerPlayTime);
      EXPECT_NEAR(static_cast<double>(due), static_cast<double>(on + 3600000), 400.0);
      JumpTo(on + 3600000);
      EXPECT_TRUE(controller_->PlayTimeIsOver());
    }
    // Play goes on to the end of the game, then stops.
    desk_.SetButtonDown(MouseButton::Left, false);
    const marivo::Game& g = table_->Game();
    const int games = g.Stats().games;
    ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 3600 * 1000));
    EXPECT_TRUE(g.GetView().shown[1]);
    EXPECT_EQ(g.Stats().games, games);
    EXPECT_EQ(g.Stats().misses, 0);
    Close();
  }
}

TEST_F(Controller, PlayHintPlaysOneMove) {
  Open(56);
  ASSERT_TRUE(WaitMonitoring());
  desk_.SetCursor(kBareDesktop);
  const int clicks = table_->Game().Stats().clicks;
  controller_->OnPlayHint();
  EXPECT_TRUE(AutoPlayOn());
  EXPECT_TRUE(controller_->Flags().playHintMode);
  EXPECT_EQ(desk_.CursorPos(), kBareDesktop);  // Play Hint does not lift the cursor
  ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 5000));
  EXPECT_EQ(table_->Game().Stats().clicks, clicks + 1);
  EXPECT_EQ(table_->Game().Stats().misses, 0);
  EXPECT_FALSE(controller_->Flags().playHintMode);
  EXPECT_EQ(view_.looks, (std::vector<bool>{true, false}));
}

TEST_F(Controller, PlayHintGivesUpAfterThreeSecondsWithoutAMove) {
  Open(57);
  ASSERT_TRUE(WaitMonitoring());
  const std::uint64_t press = desk_.ElapsedMs();
  controller_->OnPlayHint();
  ASSERT_TRUE(AutoPlayOn());
  // The game is covered at once: no screen is read, so the engine offers nothing.
  SimWindow cover;
  cover.title = "cover";
  cover.className = "cover";
  cover.rect = {0, 0, 1920, 1080};
  desk_.AddWindow(std::move(cover));
  const int clicks = table_->Game().Stats().clicks;
  ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 5000));
  const std::uint64_t after = desk_.ElapsedMs() - press;
  EXPECT_GE(after, 3000u);
  EXPECT_LE(after, 3000u + 301 + 50);
  EXPECT_EQ(table_->Game().Stats().clicks, clicks);
}

// A look that was not whole in view plays nothing; the status line says why at every tick, and
// Play Hint waits for the click (or its give-up) instead of ending without a move.
TEST_F(Controller, AMoveHeldBackIsToldAndPlayHintWaitsForTheClick) {
  struct Case {
    const char* name;
    Rect table;
    Rect cover;  // empty: none
    bool ownCover;
    const char* status;
  } cases[] = {
      {"Kelvora's window over the buttons",
       {100, 50, 1100, 800},
       {520, 580, 760, 630},
       true,
       "Covered by Kelvora"},
      {"a window on top without the focus",
       {100, 50, 1100, 800},
       {520, 580, 760, 630},
       false,
       "Game window covered"},
      {"part of the game past the screen's edge",
       {1300, 50, 2300, 800},
       {},
       false,
       "Game partly off screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(60, c.table);
    AdvanceToGuess();
    ASSERT_TRUE(WaitMonitoring());
    desk_.SetCursor(kBareDesktop);
    const int clicks = table_->Game().Stats().clicks;
    controller_->OnPlayHint();
    ASSERT_TRUE(AutoPlayOn());
    WindowId cover = kNoWindow;
    if (c.cover.right > c.cover.left) {
      SimWindow w;
      w.title = c.ownCover ? "Kelvora" : "Notes";
      w.className = c.ownCover ? "kelvora" : "notes";
      w.rect = c.cover;
      w.own = c.ownCover;
      cover = desk_.AddWindow(std::move(w));
    }
    desk_.RunFor(1500);
    EXPECT_EQ(table_->Game().Stats().clicks, clicks);
    EXPECT_TRUE(controller_->Flags().playHintMode);
    EXPECT_EQ(view_.slots[0], c.status);
    // The status line keeps saying it: the search tick does not put "Playing..." over it.
    const std::size_t told = view_.statusLog.size();
    desk_.RunFor(600);
    for (std::size_t i = told; i < view_.statusLog.size(); ++i)
      EXPECT_EQ(view_.statusLog[i], c.status);
    // Once the game is whole in view again the move is played, and Play Hint ends with it.
    if (cover != kNoWindow)
      desk_.RemoveWindow(cover);
    else
      desk_.Find(table_->Id())->rect = {100, 50, 1100, 800};
    ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 800));
    EXPECT_EQ(table_->Game().Stats().clicks, clicks + 1);
    EXPECT_EQ(table_->Game().Stats().misses, 0);
    Close();
  }
}

TEST_F(Controller, ShowHintWaitsForTheSearch) {
  TheSettings().AlwaysHint = false;
  Open(58);
  AdvanceToGuess();
  ASSERT_TRUE(WaitMonitoring());
  ASSERT_TRUE(
      RunUntil([&] { return view_.signature[6] == 'X' || view_.signature[7] == 'X'; }, 2000));
  EXPECT_TRUE(view_.hints.empty());  // monitoring without AlwaysHint asks for no move
  controller_->OnShowHint();
  // While the search runs nothing is shown; its answer then names the button.
  if (desk_.TimerActive(kTimerDeferredHint)) {
    EXPECT_TRUE(view_.hints.empty());
  }
  ASSERT_TRUE(RunUntil([&] { return !view_.hints.empty(); }, 1000));
  desk_.RunFor(100);
  EXPECT_FALSE(desk_.TimerActive(kTimerDeferredHint));
  ASSERT_EQ(view_.hints.size(), 1u);
  ASSERT_EQ(view_.hints[0].list.size(), 1u);
  EXPECT_EQ(view_.hints[0].list[0], PrescribedElement());
  EXPECT_EQ(table_->Game().Stats().clicks, table_->Game().Stats().moves);  // nothing clicked
}

// Show Hint's search answers for the screen it started on; a game that changed meanwhile gets
// no hint for a screen no longer shown.
TEST_F(Controller, DeferredHintIsNotShownForAScreenThatChangedDuringTheSearch) {
  TheSettings().AlwaysHint = false;
  Open(58);
  AdvanceToGuess();
  ASSERT_TRUE(WaitMonitoring());
  marivo::Game& g = table_->Game();
  // A search still running when Show Hint returns. A short one may be over by then on a loaded
  // machine (its hint shows at once): Show Hint is then tried on the next guesses, ten at most.
  controller_->OnShowHint();
  for (int tries = 0; tries < 10 && !desk_.TimerActive(kTimerDeferredHint); ++tries) {
    g.Click(g.CorrectClickPoints().front(), desk_.TickCount());
    AdvanceToGuess();
    desk_.RunFor(1000);  // the new guess read
    view_.hints.clear();
    controller_->OnShowHint();
  }
  ASSERT_TRUE(desk_.TimerActive(kTimerDeferredHint));
  g.Click(g.CorrectClickPoints().front(), desk_.TickCount());
  ASSERT_TRUE(RunUntil([&] { return !desk_.TimerActive(kTimerDeferredHint); }, 1000));
  EXPECT_TRUE(view_.hints.empty());
  // Show Hint on the new screen shows its hint.
  controller_->OnShowHint();
  ASSERT_TRUE(RunUntil([&] { return !view_.hints.empty(); }, 1000));
  ASSERT_EQ(view_.hints[0].list.size(), 1u);
  EXPECT_EQ(view_.hints[0].list[0], PrescribedElement());
}

// The search's answer belongs to the look it started from: when the game has changed by the
// poll (or that look was read under a window that has gone since), it is not played there.
TEST_F(Controller, DeferredAnswerIsNotPlayedOnAScreenThatChangedDuringTheSearch) {
  Open(59);
  ASSERT_TRUE(WaitMonitoring());
  controller_->OnAutoPlay();
  marivo::Game& g = table_->Game();
  // A search on a guess between lower and higher, its answer still to come.
  ASSERT_TRUE(RunUntil(
      [&] {
        const std::string s = g.Signature();
        return desk_.TimerActive(kTimerDeferredMove) && s.compare(0, 6, "......") == 0 &&
               (s[6] == 'X' || s[7] == 'X');
      },
      120000));
  g.Click(g.CorrectClickPoints().front(), desk_.TickCount());
  const int clicks = g.Stats().clicks;
  ASSERT_TRUE(RunUntil([&] { return !desk_.TimerActive(kTimerDeferredMove); }, 1000));
  EXPECT_EQ(g.Stats().clicks, clicks);
  EXPECT_TRUE(controller_->Flags().moveIdle);
  // The next tick reads the new screen and plays on it.
  ASSERT_TRUE(RunUntil([&] { return g.Stats().clicks > clicks; }, 5000));
  EXPECT_EQ(g.Stats().offRule, 0);
  EXPECT_EQ(g.Stats().misses, 0);
}

TEST_F(Controller, DeferredMoveAfterAutoPlayWasSwitchedOffPlaysNothing) {
  Open(59);
  ASSERT_TRUE(WaitMonitoring());
  controller_->OnAutoPlay();
  ASSERT_TRUE(RunUntil([&] { return desk_.TimerActive(kTimerDeferredMove); }, 120000));
  EXPECT_FALSE(controller_->Flags().moveIdle);
  controller_->OnAutoPlay();
  const int clicks = table_->Game().Stats().clicks;
  ASSERT_TRUE(RunUntil([&] { return !desk_.TimerActive(kTimerDeferredMove); }, 1000));
  EXPECT_EQ(table_->Game().Stats().clicks, clicks);
  EXPECT_TRUE(controller_->Flags().moveIdle);
  EXPECT_FALSE(desk_.TimerActive(kTimerAutoPlay));
  // Show Hint and Play Hint work again.
  view_.hints.clear();
  TheSettings().AlwaysHint = false;
  ASSERT_TRUE(RunUntil([&] { return game_->IsGameAreaFound(); }, 2000));
  controller_->OnShowHint();
  EXPECT_TRUE(RunUntil([&] { return !view_.hints.empty(); }, 1000));
  controller_->OnPlayHint();
  EXPECT_TRUE(AutoPlayOn());
}

TEST_F(Controller, ForegroundKeeperTakesTheFocusBackAfterThreeSeconds) {
  SimWindow other;  // behind the game, beside it
  other.title = "Editor";
  other.className = "editor";
  other.rect = {1200, 50, 1800, 600};
  const WindowId otherId = desk_.AddWindow(std::move(other));
  Open(60);
  ASSERT_TRUE(WaitMonitoring());
  desk_.SetForeground(otherId);
  controller_->OnAutoPlay();
  EXPECT_EQ(desk_.Foreground(), table_->Id());  // switching on activates the game

  desk_.RunFor(1000);
  desk_.SetForeground(otherId);
  const std::uint64_t lost = desk_.ElapsedMs();
  ASSERT_TRUE(RunUntil([&] { return desk_.Foreground() == table_->Id(); }, 5000));
  const std::uint64_t after = desk_.ElapsedMs() - lost;
  EXPECT_GE(after, 3000u);
  EXPECT_LE(after, 3600u);  // seen at a 500 ms check, which a click may delay a little

  // Not while the user holds the button (over the AutoPlay button, so play goes on).
  AddAutoPlayButton();
  desk_.SetCursor({1550, 920});
  desk_.SetButtonDown(MouseButton::Left, true);
  desk_.RunFor(600);
  desk_.SetForeground(otherId);
  desk_.RunFor(6000);
  EXPECT_EQ(desk_.Foreground(), otherId);
  EXPECT_TRUE(AutoPlayOn());
  desk_.SetButtonDown(MouseButton::Left, false);
}

TEST_F(Controller, ClockIsBlankForTheFirstMinuteAndDropsWholeDays) {
  Open(61);
  const std::uint64_t start = desk_.ElapsedMs();
  ASSERT_TRUE(WaitMonitoring());
  const std::uint64_t on = desk_.ElapsedMs();
  controller_->OnAutoPlay();
  // Checked at every step before the minute is up: a move's waits may carry one step past it.
  bool shownEarly = false;
  RunUntil(
      [&] {
        const std::uint64_t since = desk_.ElapsedMs() - start;
        if (since < 60000) shownEarly |= controller_->ClockEnabled() || !view_.slots[1].empty();
        return since >= 59000;
      },
      60000);
  EXPECT_FALSE(shownEarly);
  ASSERT_TRUE(RunUntil([&] { return !view_.slots[1].empty(); }, 3000));
  EXPECT_TRUE(std::regex_match(view_.slots[1], std::regex("00:0[01]:[0-5][0-9]")))
      << view_.slots[1];
  desk_.Advance(static_cast<std::uint32_t>(on + 25ull * 3600 * 1000 - desk_.ElapsedMs()));
  desk_.PumpMessages();
  EXPECT_EQ(view_.slots[1], "01:00:00");
  controller_->OnAutoPlay();
  desk_.RunFor(2000);
  EXPECT_EQ(view_.slots[1], "01:00:00");  // kept when play stops
}

TEST_F(Controller, EachEndingIsCountedOnceAndNotWithTheAnchorInTheLeftThird) {
  struct Case {
    const char* name;
    Rect window;
    int games;
  } cases[] = {
      {"normal", {100, 50, 1100, 800}, 1},
      {"anchor in the left third", {100, 50, 1400, 800}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheSettings().AlwaysHint = false;
    Open(62, c.window);
    AdvanceToGameOver();
    ASSERT_TRUE(RunUntil([&] { return view_.readTimes.size() >= 4; }, 5000));
    const marivo::View& v = table_->Game().GetView();
    EXPECT_EQ(controller_->Stats().gamesPlayed, c.games);
    EXPECT_EQ(controller_->Stats().tokensWon, v.tokens);
    EXPECT_EQ(controller_->Stats().highScore, v.score);
    EXPECT_EQ(view_.slots[2], "Games: " + std::to_string(c.games));
    EXPECT_EQ(view_.slots[4], "Tokens: " + std::to_string(v.tokens));
    EXPECT_EQ(view_.slots[3], "HiScore: " + std::to_string(v.score));
    Close();
  }
}

TEST_F(Controller, HideToTrayComesOnce100MsLater) {
  StartController();
  controller_->StartHideToTray();
  desk_.RunFor(99);
  EXPECT_EQ(view_.hidden, 0);
  desk_.RunFor(1000);
  EXPECT_EQ(view_.hidden, 1);
}

// A game whose window is gone while another game could be found at once: it offers no move.
struct GoneWindowGame : GameAccess {
  bool HasGameWindow() override { return false; }
  bool IsGameAreaFound() override { return true; }
  bool FindGameArea() override { return true; }
  bool IsGameInForeground() override { return true; }
  bool ActivateGame() override { return true; }
  bool ZoomResetPending() override { return false; }
  bool AnchorInLeftThird() override { return false; }
  GameReading ReadScreenState() override { return {}; }
  std::int32_t ReadTokensWon() override { return 0; }
  std::int32_t ReadScore() override { return 0; }
  Decision DecideMove(const GameReading&) override { return {}; }
  bool EngineBusy() override { return false; }
  Decision PollDeferred() override { return {}; }
  void SetPlayFlags(const PlayFlags&) override {}
  MoveResult PlayActionList(const ActionList&, Point) override { return {}; }
  bool BugReportWindowOpen() override { return false; }
  WindowId GameWindow() override { return kNoWindow; }
};

// The lost game window ends auto-play, and only that: a tick whose step has just switched
// auto-play off (here Play Hint giving up) does not toggle it back on because another game
// could be found.
TEST_F(Controller, LostGameWindowOnlyEverSwitchesAutoPlayOff) {
  GoneWindowGame game;
  PlayController controller(game, view_);
  controller.OnPlayHint();
  ASSERT_TRUE(controller.Flags().autoPlayOn);
  desk_.RunFor(3000 + 2 * kAutoPlayStepMs);
  EXPECT_FALSE(controller.Flags().autoPlayOn);
  EXPECT_EQ(view_.looks, (std::vector<bool>{true, false}));
  EXPECT_FALSE(desk_.TimerActive(kTimerAutoPlay));
}

}  // namespace
}  // namespace kelvora
