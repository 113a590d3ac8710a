#pragma once
// One private X server and one wx application on it for a whole test binary, for tests of our
// windows; and pumping the application's events while waiting for a condition.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "tests/support/XvfbServer.h"

namespace kelvora::testing {

class WxOnXvfb : public ::testing::Environment {
 public:
  explicit WxOnXvfb(XvfbOptions options) : options_(options) {}
  // Starts the server, points DISPLAY (and GTK) at it and starts the application; a failed
  // toolkit assertion fails the running test instead of waiting in a message box.
  void SetUp() override;
  void TearDown() override;
  static XvfbServer& Server() { return *server_; }

 private:
  XvfbOptions options_;
  static inline std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<ScopedDisplayEnv> display_;
  bool started_ = false;
};

// Registers the environment for this binary: call once, at namespace scope.
inline ::testing::Environment* AddWxOnXvfb(XvfbOptions options) {
  return ::testing::AddGlobalTestEnvironment(new WxOnXvfb(options));
}

// Handles what is pending for the application (events, idle work, repaints).
void PumpWx();
// Pumps until cond holds or the timeout passes; whether it held.
bool PumpUntil(const std::function<bool()>& cond,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace kelvora::testing
