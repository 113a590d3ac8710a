// The zoom keys' course for one game window, look by look: what each look saw (the time, the
// window new or in front, the page found and at which scale), the keys due after it and where
// the course then stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/BrowserZoom.h"
#include "screen/ZoomCourse.h"

namespace kelvora {
namespace {

struct Step {
  std::uint32_t at;
  bool newWindow, inFront;
  double found;  // the scale the page was found at; 0: not found
  int presses;   // the steps that undo that scale in the browser
  ZoomKeys keys;
  ZoomState then;
  // What the look found is the picture from before keys sent earlier took effect, besides the
  // looks that send steps or the reset with a page found scaled (which always are).
  bool fromBefore = false;
};

struct Course {
  const char* name;
  bool browser;
  std::vector<Step> steps;
};

constexpr ZoomKeys kNone{}, kReset{true, 0};
constexpr ZoomKeys Steps(int n) {
  return {false, n};
}
using S = ZoomState;

// Looks in front that find no page, every ms apart: nothing sent, the course where it was.
std::vector<Step> Lost(std::uint32_t from, int looks, std::uint32_t every, ZoomState state) {
  std::vector<Step> steps;
  for (int i = 0; i < looks; ++i)
    steps.push_back(
        {from + static_cast<std::uint32_t>(i) * every, false, true, 0, 0, kNone, state});
  return steps;
}

std::vector<Step> Join(std::vector<Step> a, const std::vector<Step>& b,
                       const std::vector<Step>& c = {}) {
  a.insert(a.end(), b.begin(), b.end());
  a.insert(a.end(), c.begin(), c.end());
  return a;
}

TEST(ZoomCourse, EveryCourseSendsTheKeysDueAndNoMore) {
  const Course courses[] = {
      {"a Chromium page on a screen at 2: reset after 3 s, then stepped down to 50 %",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {2999, false, true, 2.0, 5, kNone, S::ResetDue},
        {3000, false, true, 2.0, 5, kReset, S::ResetSent},
        {3999, false, true, 2.0, 5, kNone, S::ResetSent,
         true},  // still redrawing at the reset zoom
        {4000, false, true, 2.0, 5, Steps(5), S::StepsSent},
        // The picture from before the steps took: a click aimed at it would land on the page
        // redrawn at 50 %.
        {4100, false, true, 2.0, 5, kNone, S::StepsSent, true},
        {4250, false, true, 1.0, 0, kNone, S::Settled},
        {30000, false, true, 1.0, 0, kNone, S::Settled}}},
      {"the reset waits for the window in front, the steps too",
       true,
       {{0, true, false, 0, 0, kNone, S::ResetDue},
        {5000, false, false, 2.0, 5, kNone, S::ResetDue},
        {5250, false, true, 2.0, 5, kReset, S::ResetSent},
        {7000, false, false, 2.0, 5, kNone, S::ResetSent},
        {7250, false, true, 2.0, 5, Steps(5), S::StepsSent}}},
      {"a window that is no browser's gets nothing",
       false,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 2.0, 5, kNone, S::StepsDue},
        {4000, false, true, 2.0, 5, kNone, S::Settled},
        {20000, false, true, 2.0, 5, kNone, S::Settled}}},
      {"a page already natural is settled after the reset",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 1.0, 0, kReset, S::StepsDue},
        {20000, false, true, 1.0, 0, kNone, S::StepsDue}}},
      {"a page at a scale no step undoes is settled after the reset",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 1.75, 0, kReset, S::ResetSent},  // the page is found again once redrawn
        {4000, false, true, 1.75, 0, kNone, S::Settled},
        {20000, false, true, 1.75, 0, kNone, S::Settled}}},
      {"a settled page found at another scale in the same window (moved to a monitor at 150 %): "
       "reset at once and stepped for the new scale",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 1.0, 0, kReset, S::StepsDue},
        {4000, false, true, 1.0, 0, kNone, S::StepsDue},
        {10000, false, true, 0, 0, kNone, S::StepsDue},
        {10500, false, true, 1.5, 4, kReset, S::ResetSent},
        {11500, false, true, 1.5, 4, Steps(4), S::StepsSent},
        {11750, false, true, 1.0, 0, kNone, S::Settled},
        {30000, false, true, 1.0, 0, kNone, S::Settled}}},
      {"a settled page lost for two sweeps in a window in front (stepped to 67 % and moved to "
       "a monitor at 100 %, drawn at 0.67): reset once, none more while it stays lost",
       true,
       Join({{0, true, true, 0, 0, kNone, S::ResetDue},
             {3000, false, true, 2.0, 5, kReset, S::ResetSent},
             {4000, false, true, 2.0, 5, Steps(5), S::StepsSent},
             {4250, false, true, 1.0, 0, kNone, S::Settled},
             {5000, false, true, 1.0, 0, kNone, S::Settled}},
            Lost(20000, 24, 250, S::Settled),  // many looks, but not yet 6 s
            {{26000, false, true, 0, 0, kReset, S::ResetSent},
             {32000, false, true, 0, 0, kNone, S::GivenUp},
             {60000, false, true, 0, 0, kNone, S::GivenUp},
             {60250, false, true, 1.0, 0, kNone, S::StepsDue}})},
      {"a page lost for long over few looks waits for two sweeps' looks", true,
       Join({{0, true, true, 0, 0, kNone, S::ResetDue},
             {3000, false, true, 1.0, 0, kReset, S::StepsDue},
             {4000, false, true, 1.0, 0, kNone, S::StepsDue}},
            Lost(20000, 11, 5000, S::StepsDue),
            {{75000, false, true, 0, 0, kReset, S::ResetSent}})},
      {"a window behind others loses nothing",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 1.0, 0, kReset, S::StepsDue},
        {4000, false, false, 0, 0, kNone, S::StepsDue},
        {20000, false, false, 0, 0, kNone, S::StepsDue},
        {20250, false, true, 1.0, 0, kNone, S::StepsDue}}},
      {"steps that never take: sent again twice, each measured a second later, then no more",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 2.0, 5, kReset, S::ResetSent},
        {4000, false, true, 2.0, 5, Steps(5), S::StepsSent},
        {9999, false, true, 2.0, 5, kNone, S::StepsSent, true},  // not read: the steps may yet take
        {10000, false, true, 2.0, 5, kNone, S::ResetDue},
        {10250, false, true, 2.0, 5, kReset, S::ResetSent},
        {12249, false, true, 2.0, 5, kNone, S::ResetSent, true},
        {12250, false, true, 2.0, 5, Steps(5), S::StepsSent},
        {18250, false, true, 2.0, 5, kNone, S::ResetDue},
        {18500, false, true, 2.0, 5, kReset, S::ResetSent},
        {21500, false, true, 2.0, 5, Steps(5), S::StepsSent},
        {27500, false, true, 2.0, 5, kNone, S::GivenUp},
        {60000, false, true, 2.0, 5, kNone, S::GivenUp}}},
      {"a page never seen in the window gets the reset once",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 0, 0, kReset, S::ResetSent},
        {9000, false, true, 0, 0, kNone, S::GivenUp},
        {30000, false, true, 0, 0, kNone, S::GivenUp}}},
      {"a page still zoomed to 80 % on a screen at 150 % has not taken the reset",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, kZoomedPageScale, 0, kReset, S::ResetSent},
        {4000, false, true, kZoomedPageScale, 0, kNone, S::ResetSent},
        {9000, false, true, kZoomedPageScale, 0, kNone, S::ResetDue},
        {9250, false, true, 1.5, 4, kReset, S::ResetSent},
        {11250, false, true, 1.5, 4, Steps(4), S::StepsSent},
        {11500, false, true, 1.0, 0, kNone, S::Settled}}},
      {"a new window starts the course again, retries and all",
       true,
       {{0, true, true, 0, 0, kNone, S::ResetDue},
        {3000, false, true, 0, 0, kReset, S::ResetSent},
        {9000, false, true, 0, 0, kNone, S::GivenUp},
        {9250, true, true, 0, 0, kNone, S::ResetDue},
        {12250, false, true, 2.0, 5, kReset, S::ResetSent}}},
  };
  for (const Course& c : courses) {
    SCOPED_TRACE(c.name);
    ZoomCourse course;
    int asked = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE("at " + std::to_string(s.at));
      ZoomLook look;
      look.now = s.at;
      look.newWindow = s.newWindow;
      look.inFront = s.inFront;
      look.found = s.found > 0;
      if (look.found) look.page.scale = s.found;
      look.presses = s.presses;
      look.fullZoom = DrawnAtFullZoom(BrowserKind::Chromium, look.page.scale);
      look.takesKeys = [&] {
        ++asked;
        return c.browser;
      };
      ZoomKeys expected = s.keys;
      expected.redrawing = s.fromBefore || expected.steps > 0 ||
                           (expected.reset && look.found && look.page.Scaled());
      EXPECT_EQ(course.Next(look), expected);
      EXPECT_EQ(course.State(), s.then);
      EXPECT_EQ(course.ResetPending(), s.then == S::ResetDue);
    }
    // Whether keys reach a page is asked only when keys are due: a handful of times per course.
    EXPECT_LE(asked, 8);
  }
}

}  // namespace
}  // namespace kelvora
