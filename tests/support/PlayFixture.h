#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "input/PlayState.h"
#include "screen/GameScreen.h"
#include "settings/Settings.h"
#include "tests/support/TableWindow.h"

namespace kelvora {

// A simulated desktop holding the reference table in one window, with Kelvora's state fresh.
class PlayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreenState();
    ASSERT_TRUE(WaitForSearch());
    ResetTarget();
    TheEngineState().lastSearchedSignature.clear();
    TheEngineState().handAtLastSearch.clear();
    TheSettings() = SettingsValues{};
    TheSettings().PlaySpeed = 1;
    ThePlayFlags() = PlayFlags{};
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

  void OpenTable(std::uint32_t seed, Rect rect = {100, 50, 1100, 800}, Point offset = {60, 90}) {
    table_ = std::make_unique<TableWindow>(desk_, seed, rect, offset);
    desk_.SetForeground(table_->Id());
    screen_ = std::make_unique<GameScreen>();
  }

  // Reads until the game area is found (one sweep at most).
  std::string ReadFound() {
    std::string sig;
    for (int i = 0; i < 7; ++i) {
      sig = screen_->ReadScreenState();
      if (screen_->IsGameAreaFound()) break;
    }
    return sig;
  }

  SimDesktop desk_;
  std::unique_ptr<ScopedPlatform> platform_;
  std::unique_ptr<TableWindow> table_;
  std::unique_ptr<GameScreen> screen_;
};

}  // namespace kelvora
