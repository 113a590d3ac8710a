// The platform's timers and message pump on wxWidgets, on a private X server: timers fire at
// their period on the user-interface thread, re-arming replaces, killing stops, and a pump
// inside a handler runs a button handler for a real (XTest) click, as a click on Stop during a
// move must be seen.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/dialog/WxEventService.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/WxOnXvfb.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ScopedDisplayEnv;
using testing::WaitFor;
using testing::XvfbOptions;
using testing::XvfbServer;

::testing::Environment* const kEnvironment =
    testing::AddWxOnXvfb(XvfbOptions{.width = 640, .height = 480});

bool PumpUntil(WxEventService& events, const std::function<bool()>& cond,
               std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  return WaitFor(
      [&] {
        events.PumpMessages();
        return cond();
      },
      timeout);
}

TEST(WxEventService, TimerFiresAtItsPeriodOnTheUiThread) {
  WxEventService events;
  const auto ui = std::this_thread::get_id();
  std::vector<Clock::time_point> fired;
  bool onUiThread = true;
  events.SetTimer(104, 60, [&] {
    fired.push_back(Clock::now());
    onUiThread = onUiThread && std::this_thread::get_id() == ui;
  });
  const auto armed = Clock::now();
  ASSERT_TRUE(PumpUntil(events, [&] { return fired.size() >= 4; }));
  events.KillTimer(104);
  EXPECT_TRUE(onUiThread);
  // Never early: the n-th tick comes no sooner than n periods after arming (a little slack for
  // the toolkit's rounding).
  for (std::size_t i = 0; i < fired.size(); ++i)
    EXPECT_GE(fired[i] - armed, std::chrono::milliseconds(60 * (i + 1) - 5)) << "tick " << i;
}

TEST(WxEventService, ReArmingReplacesAndKillingStops) {
  WxEventService events;
  int first = 0, second = 0;
  events.SetTimer(105, 20, [&] { ++first; });
  ASSERT_TRUE(PumpUntil(events, [&] { return first >= 1; }));
  events.SetTimer(105, 20, [&] { ++second; });
  const int firstThen = first;
  ASSERT_TRUE(PumpUntil(events, [&] { return second >= 3; }));
  EXPECT_EQ(first, firstThen);

  // A handler that kills its own timer on entry and re-arms it (the controller's pattern), and
  // a once-timer killed by its handler.
  int reArmed = 0, once = 0;
  events.SetTimer(105, 20, [&] {
    events.KillTimer(105);
    ++reArmed;
    events.SetTimer(105, 20, [&] { ++reArmed; });
  });
  events.SetTimer(103, 10, [&] {
    events.KillTimer(103);
    ++once;
  });
  ASSERT_TRUE(PumpUntil(events, [&] { return reArmed >= 3; }));
  events.KillTimer(105);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(events.IsArmed(103));
  EXPECT_FALSE(events.IsArmed(105));
  const int stopped = reArmed;
  PumpUntil(
      events, [] { return false; }, std::chrono::milliseconds(150));
  EXPECT_EQ(reArmed, stopped);
  events.KillTimer(999);  // unknown: ignored
}

// A timer handler that waits like a move does (pumping between steps) sees a real click on a
// button of the window: the click's handler runs nested inside the wait.
TEST(WxEventService, PumpInsideATimerRunsAButtonClick) {
  WxEventService events;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "events", wxPoint(50, 50), wxSize(200, 120));
  auto* stop = new wxButton(frame, wxID_ANY, "Stop", wxPoint(20, 20), wxSize(100, 40));
  bool clicked = false;
  stop->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { clicked = true; });
  frame->Show();
  ASSERT_TRUE(PumpUntil(events, [&] { return stop->IsShownOnScreen(); }));

  auto desktop = X11Desktop::Open(nullptr);
  ASSERT_TRUE(desktop);
  bool seenInside = false, handlerDone = false;
  events.SetTimer(105, 10, [&] {
    events.KillTimer(105);
    // Wait for the window to be on the screen where the click goes, then click.
    PumpUntil(events, [&] { return frame->IsShownOnScreen(); });
    const wxPoint centre = stop->GetScreenRect().GetPosition() + wxPoint(50, 20);
    WaitFor([&] {
      events.PumpMessages();
      return desktop->Windows().WindowAtPoint({centre.x, centre.y}) != kNoWindow;
    });
    desktop->Input().MoveCursor(centre.x, centre.y);
    desktop->Input().SendButton(MouseButton::Left, true);
    desktop->Input().SendButton(MouseButton::Left, false);
    seenInside = PumpUntil(events, [&] { return clicked; });
    handlerDone = true;
  });
  ASSERT_TRUE(PumpUntil(
      events, [&] { return handlerDone; }, std::chrono::seconds(15)));
  EXPECT_TRUE(seenInside);
  frame->Destroy();
  events.PumpMessages();
}

}  // namespace
}  // namespace kelvora
