#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "input/MoveExecution.h"
#include "input/PlayState.h"
#include "screen/GameScreen.h"
#include "settings/Settings.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableWindow.h"

namespace kelvora {

// A simulated desktop holding the reference table in one window, with Kelvora's state fresh.
class PlayFixture : public ::testing::Test {
 protected:
  // A desktop of 1920 x 1080 screen pixels unless a fixture asks for another (a page drawn at
  // scale 2 needs a larger screen).
  explicit PlayFixture(Point screen = {1920, 1080}) : desk_(screen.x, screen.y) {}

  void SetUp() override {
    ResetScreenState();
    ASSERT_TRUE(testing::ResetEngineState());
    TheSettings() = SettingsValues{};
    TheSettings().PlaySpeed = 1;
    flags_ = PlayFlags{};
    desk_.SetTick(0xFFFF0000u);  // cross the tick counter's wrap during the run
    desk_.SetExecutableDir(::testing::TempDir());
    platform_ = std::make_unique<ScopedPlatform>(desk_.AsPlatform());
  }
  void TearDown() override {
    EXPECT_TRUE(WaitForSearch());
    screen_.reset();
    table_.reset();
    platform_.reset();
  }

  void OpenTable(std::uint32_t seed, Rect rect = {100, 50, 1100, 800}, Point offset = {60, 90},
                 marivo::RuleOptions options = {}, TableScale drawn = {}) {
    table_ = std::make_unique<TableWindow>(desk_, seed, rect, offset, "Marivo", "marivo-table",
                                           options, drawn);
    desk_.SetForeground(table_->Id());
    screen_ = std::make_unique<GameScreen>();
  }

  // Reads until the game area is found (one sweep at most); the reading is kept for Play.
  std::string ReadFound() {
    for (int i = 0; i < 7; ++i) {
      reading_ = screen_->ReadScreenState();
      if (screen_->IsGameAreaFound()) break;
    }
    return reading_.signature;
  }

  // Plays a list on the last reading, paced by the settings, with the fixture's flags.
  MoveResult Play(const ActionList& list, Point target = {kNoDecision, kNoDecision}) {
    Decision decision;
    decision.actions = list;
    decision.target = target;
    return PlayActionList(reading_, decision,
                          {TheSettings().PlaySpeed, TheSettings().AlwaysPlayAgain}, flags_);
  }

  SimDesktop desk_;
  std::unique_ptr<ScopedPlatform> platform_;
  std::unique_ptr<TableWindow> table_;
  std::unique_ptr<GameScreen> screen_;
  ScreenReading reading_;
  PlayFlags flags_;  // owned here as the play controller owns them
};

}  // namespace kelvora
