#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "platform/Platform.h"
#include "platform/StdServices.h"

namespace kelvora {

// Waits (with a deadline) until no search runs.
inline bool WaitIdle() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (TheEngineState().engineBusy.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// A clean engine and a seeded random source for each test.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WaitIdle());
    EngineState& e = TheEngineState();
    e.search = {};
    e.lastSearchedSignature.clear();
    e.handAtLastSearch.clear();
    e.optionsChanged = false;
    ResetTarget();
    Platform p = ThePlatform();
    p.random = &random_;
    scoped_ = std::make_unique<ScopedPlatform>(p);
  }
  void TearDown() override {
    EXPECT_TRUE(WaitIdle());
    scoped_.reset();
  }

  LcgRandom random_{7};
  std::unique_ptr<ScopedPlatform> scoped_;
};

}  // namespace kelvora
