// The user's hand on a Wayland desktop, above the seam: the play controller on the simulated
// desktop with the reference table, its input going through the Wayland input service over a
// backend whose pointer is the simulated desktop's cursor. A headless compositor cannot show a
// user's own hand on the mouse; here the test moves the cursor as the user would.
#include <gtest/gtest.h>

#include "platform/Desktop.h"
#include "platform/wayland/WaylandInput.h"
#include "tests/support/ControllerFixture.h"

namespace kelvora {
namespace {

// The compositor's pointer is the simulated desktop's cursor; our input moves it and clicks
// the window under it, as the portal's does on GNOME.
class SimPointerBackend final : public WaylandBackend {
 public:
  explicit SimPointerBackend(SimDesktop& desk) : desk_(desk) {}
  Point MonitorSize() override { return desk_.ScreenSize(); }
  bool LatestFrame(WaylandFrame&) override { return false; }
  std::optional<Point> PointerPosition() override { return desk_.CursorPos(); }
  bool MovePointer(std::int32_t x, std::int32_t y) override {
    desk_.MoveCursor(x, y);
    return true;
  }
  bool Button(MouseButton button, bool down) override {
    desk_.SendButton(button, down);
    return true;
  }
  bool KeyEvent(Key key, bool down) override {
    desk_.SendKey(key, down);
    return true;
  }
  std::uint32_t InputGapMs() const override { return 30; }
  std::string StateLine() override { return {}; }
  bool Running() override { return true; }

 private:
  SimDesktop& desk_;
};

class WaylandHand : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    Platform p = desk_.AsPlatform();
    p.input = &input_;
    wayland_ = std::make_unique<ScopedPlatform>(p);
  }
  void TearDown() override {
    ControllerFixture::TearDown();
    wayland_.reset();
  }
  int Clicks() { return table_->Game().Stats().clicks; }

  SimPointerBackend backend_{desk_};
  wayland::WaylandInput input_{backend_, &desk_};
  std::unique_ptr<ScopedPlatform> wayland_;
};

// The user takes the pointer during auto-play: no click goes out from then on, and left still
// away from where Kelvora left it, it stops auto-play by the held button's 3-second rule.
TEST_F(WaylandHand, ThePointerTakenDuringAutoPlayStopsItWithoutAClick) {
  for (const int speed : {1, 10}) {
    SCOPED_TRACE(speed);
    Open(53);
    TheSettings().PlaySpeed = speed;
    ASSERT_TRUE(WaitMonitoring());
    controller_->OnAutoPlay();
    ASSERT_TRUE(RunUntil([&] { return Clicks() >= 2; }, 20000));
    ASSERT_TRUE(RunUntil([&] { return controller_->Flags().moveIdle; }, 5000));
    const int clicks = Clicks();
    desk_.SetCursor({1500, 950});  // the user's hand, off the table's window
    const std::uint64_t taken = desk_.ElapsedMs();
    ASSERT_TRUE(RunUntil([&] { return !AutoPlayOn(); }, 15000));
    const std::uint64_t after = desk_.ElapsedMs() - taken;
    const std::uint64_t period = static_cast<std::uint64_t>(speed) * kAutoPlayStepMs;
    EXPECT_GE(after, 3000u);
    EXPECT_LE(after, 3000u + 2 * period + 200);
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_FALSE(view_.looks.back());  // the button says AutoPlay again
    Close();
  }
}

// Moved while Kelvora only watches, the pointer pauses reading only while it moves.
TEST_F(WaylandHand, ThePointerMovedWhileMonitoringPausesReadingBriefly) {
  Open(53);
  ASSERT_TRUE(WaitMonitoring());
  desk_.SetCursor({1500, 950});
  EXPECT_TRUE(IsMouseButtonDown(false));
  desk_.RunFor(wayland::PointerWatch::kRestIdleMs + 600);
  EXPECT_FALSE(IsMouseButtonDown(false));
  view_.readTimes.clear();
  desk_.RunFor(1500);
  EXPECT_GE(view_.readTimes.size(), 2u);
}

}  // namespace
}  // namespace kelvora
