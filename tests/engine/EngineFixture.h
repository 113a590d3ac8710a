#pragma once
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "platform/Platform.h"
#include "platform/StdServices.h"
#include "tests/support/ProcessState.h"

namespace kelvora {

// A clean engine and a seeded random source for each test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::ResetEngineState());
    Platform p = ThePlatform();
    p.random = &random_;
    scoped_ = std::make_unique<ScopedPlatform>(p);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitForSearch());
    scoped_.reset();
  }

  LcgRandom random_{7};
  // Declared after random_ so that it is destroyed first: the platform it installs points at that
  // generator.
  std::unique_ptr<ScopedPlatform> scoped_;
};

}  // namespace kelvora
