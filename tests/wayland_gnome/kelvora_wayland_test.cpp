// The whole program on a GNOME Wayland desktop: a headless mutter with PipeWire and the desktop
// portal, the reference table's page in Chromium and in Firefox ESR, both native Wayland
// clients, and the real kelvora, native on Wayland too, which reads the screen and clicks
// through the portal's remote desktop. The test is the user: it answers the portal's consent
// dialog (once refusing it), presses AutoPlay and moves the pointer with a hand of its own
// (mutter's remote desktop), and sees the screen through mutter's own screen cast. The table
// judges every click.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Chromium.h"
#include "tests/support/ConsentDialog.h"
#include "tests/support/Firefox.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/TableState.h"
#include "tests/support/WaylandStage.h"
#include "tests/support/XvfbServer.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TableCount;
using testing::WaitFor;
using Browser = testing::WaylandBrowser;

constexpr int kScreenW = 1600, kScreenH = 1200;
constexpr int kGames = 3;

// One stage for the whole binary: one desktop, the test's hand and eyes, one kelvora once
// sharing was granted, one browser at a time.
struct Stage : testing::WaylandStage {
  Stage() : WaylandStage({.width = kScreenW, .height = kScreenH, .artifacts = KELVORA_ARTIFACTS}) {
    std::printf("[ stage    ] desktop up in %.1f s\n", Seconds());
  }
  ~Stage() { std::printf("[ stage    ] Wayland stage: %.0f s in all\n", Seconds()); }
};

Stage* stage = nullptr;

// One stage for the whole binary, whichever case comes first, ended after the last.
class StageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (testing::GnomeHeadless::Available() &&
        (testing::ChromiumAvailable() || testing::FirefoxAvailable()))
      stage = new Stage;
  }
  void TearDown() override {
    delete stage;
    stage = nullptr;
  }
};
[[maybe_unused]] ::testing::Environment* const kStage =
    ::testing::AddGlobalTestEnvironment(new StageEnvironment);

class KelvoraOnGnome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!testing::GnomeHeadless::Available(&missing)) GTEST_SKIP() << "not installed: " << missing;
    ASSERT_TRUE(stage && stage->Ok()) << (stage ? stage->Error() : "no stage");
  }
};

// The status line's first slot (the program's state, dark on the light line) on a shot of the
// screen with the skin at `skin`: its pixels and how many of them are text.
struct StatusLook {
  std::vector<std::uint32_t> pixels;
  int text = 0;
};
StatusLook Status(testing::WaylandStage& on, Point skin) {
  StatusLook look;
  const DibImagePtr shot = on.Screen().Shot();
  if (!shot) return look;
  const Rect slot = ComputeSlotRects(kSkinWidth, kSkinHeight)[0];
  for (int y = slot.top; y < slot.bottom; ++y)
    for (int x = slot.left; x < slot.right; ++x) {
      const int px = skin.x + x, py = skin.y + y;
      if (px >= shot->Width() || py >= shot->Height()) continue;
      const std::uint8_t* p = shot->TopRow(py) + 3 * px;
      look.pixels.push_back(static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]));
    }
  look.text = testing::TextPixels(*shot, skin, 1, slot, false);
  return look;
}
int DifferingStatus(const StatusLook& a, const StatusLook& b) {
  return testing::DifferingPixels(a.pixels, b.pixels);
}

// The user refuses to share the screen: Kelvora's status line says so (another text than the
// one it shows while the desktop asks), its log says what to do, and it runs on.
TEST_F(KelvoraOnGnome, SharingRefusedIsSaidAndNothingBreaks) {
  std::unique_ptr<testing::KelvoraProcess> refused = stage->StartKelvora();
  ASSERT_TRUE(refused) << "kelvora did not start";
  const std::optional<Point> skin = stage->FindKelvora();
  ASSERT_TRUE(skin) << "Kelvora's window is not on the screen; it said:\n" << refused->Said();
  // While the dialog is open the status says what is asked.
  StatusLook asking;
  ASSERT_TRUE(WaitFor([&] { return (asking = Status(*stage, *skin)).text > 20; }, 10s))
      << "no status text while the desktop asks";
  stage->Shot("kelvora-wayland-asking");
  std::string why;
  ASSERT_TRUE(testing::AnswerConsentDialog(stage->Remote(), stage->Screen(), false, 30s, &why))
      << why << "\nit said:\n"
      << refused->Said();
  const bool said = WaitFor(
      [&] { return refused->Said().find("did not share the screen") != std::string::npos; }, 15s);
  StatusLook after;
  const bool shown = WaitFor(
      [&] {
        after = Status(*stage, *skin);
        return after.text > 20 && DifferingStatus(after, asking) > 20;
      },
      10s);
  stage->Shot("kelvora-wayland-refused");
  EXPECT_TRUE(said) << "no word of the refusal in the log; it said:\n" << refused->Said();
  EXPECT_TRUE(shown) << "the status line shows no other text after the refusal";
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(refused->Running()) << "kelvora ended: " << refused->Ending() << "\n"
                                  << refused->Said();
  EXPECT_TRUE(stage->FindKelvora(5s)) << "Kelvora's window is not on the screen after the refusal";
  std::printf("[ case     ] refused: %s\n", refused->Said().c_str());
}

// The desktop portal goes away mid-session (it ended, or the desktop restarted it): the sharing
// ends; Kelvora says so on its status line and in its log and runs on. On a desktop of the
// case's own, so that the shared one keeps its portal.
TEST_F(KelvoraOnGnome, PortalGoingAwayEndsTheSharingGracefully) {
  testing::WaylandStage own({.width = kScreenW,
                             .height = kScreenH,
                             .artifacts = std::string(KELVORA_ARTIFACTS) + "/portal-gone"});
  ASSERT_TRUE(own.Ok()) << own.Error();
  ASSERT_TRUE(own.KelvoraSharing()) << own.Error();
  testing::KelvoraProcess& kelvora = *own.Kelvora();
  ASSERT_TRUE(WaitFor([&] { return kelvora.Said().find("PipeWire") != std::string::npos; }, 15s))
      << "no frames; it said:\n"
      << kelvora.Said();
  StatusLook sharing;
  ASSERT_TRUE(WaitFor([&] { return (sharing = Status(own, own.Skin())).text > 20; }, 10s));
  ASSERT_TRUE(own.Desktop().Stop("xdg-desktop-portal"));
  const bool said = WaitFor(
      [&] { return kelvora.Said().find("the screen sharing ended") != std::string::npos; }, 15s);
  StatusLook after;
  const bool shown = WaitFor(
      [&] {
        after = Status(own, own.Skin());
        return after.text > 20 && DifferingStatus(after, sharing) > 20;
      },
      10s);
  own.Shot("kelvora-wayland-portal-gone");
  EXPECT_TRUE(said) << "no word of the sharing's end in the log; it said:\n" << kelvora.Said();
  EXPECT_TRUE(shown) << "the status line shows no other text after the portal went";
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(kelvora.Running()) << "kelvora ended: " << kelvora.Ending() << "\n" << kelvora.Said();
  EXPECT_TRUE(own.FindKelvora(5s)) << "Kelvora's window is not on the screen after the portal went";
}

class KelvoraPlaysOnGnome : public KelvoraOnGnome, public ::testing::WithParamInterface<Browser> {};

TEST_P(KelvoraPlaysOnGnome, PlaysWholeGamesByTheRulesAndStopsWhenThePointerMoves) {
  const Browser kind = GetParam();
  const std::string name = kind == Browser::kChromium ? "chromium" : "firefox";
  if (kind == Browser::kChromium && !testing::ChromiumAvailable())
    GTEST_SKIP() << "chromium is not installed";
  if (kind == Browser::kFirefox && !testing::FirefoxAvailable())
    GTEST_SKIP() << "firefox-esr is not installed";
  ASSERT_TRUE(stage->KelvoraSharing()) << stage->Error();
  const Clock::time_point caseStart = Clock::now();
  const std::string shots = "kelvora-wayland-" + name;

  testing::Child table({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed",
                        kind == Browser::kChromium ? "4031" : "4032"});
  ASSERT_TRUE(table.Started());
  const int port = testing::ReadServedPort(table);
  ASSERT_GT(port, 0);
  const std::vector<std::uint32_t> panelBefore = stage->PanelNow();
  ASSERT_TRUE(stage->StartBrowser(kind, "http://127.0.0.1:" + std::to_string(port) + "/"));

  // It finds the page by itself: its display panel shows a hint, not the bare skin. AutoPlay,
  // clicked by the user's hand, turns on.
  const bool hinted = stage->HintShown(panelBefore, 90s);
  stage->Shot(shots + "-start");
  ASSERT_TRUE(hinted) << "Kelvora never showed a hint for the page" << stage->LogTail();
  ASSERT_TRUE(stage->PressAutoPlay()) << "AutoPlay did not turn on" << stage->LogTail();

  const bool played = WaitFor([&] { return TableCount(port, "games") >= kGames; }, 6min);
  stage->Shot(shots + "-played");
  ASSERT_TRUE(played) << TableCount(port, "games") << " games, " << TableCount(port, "clicks")
                      << " clicks" << stage->LogTail();

  // The user takes the mouse: the pointer moved away from where Kelvora left it, in a short
  // stroke, then left there. Kelvora stops auto-play by the held button's rule and sends no
  // click after.
  const Clock::time_point moved = Clock::now();
  for (int step = 0; step < 10; ++step) {
    stage->Remote().MoveTo(kScreenW - 400 + step * 30, kScreenH - 300 + step * 20);
    std::this_thread::sleep_for(100ms);
  }
  const bool stopped = WaitFor([&] { return stage->PlayHintShows(kPlayHintBitmaps.normal); }, 10s);
  const double stopSeconds = std::chrono::duration<double>(Clock::now() - moved).count();
  EXPECT_TRUE(stopped) << "auto-play still runs 11 s after the user took the mouse"
                       << stage->LogTail();
  const int clicksAtStop = TableCount(port, "clicks");
  EXPECT_FALSE(WaitFor([&] { return TableCount(port, "clicks") != clicksAtStop; }, 3s))
      << "a click reached the table after the user took the mouse";
  stage->Shot(shots + "-stopped");

  const auto state = testing::TableState(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("offRule").get<int>(), 0) << state->dump();
  EXPECT_EQ(state->at("misses").get<int>(), 0) << state->dump();
  std::printf(
      "[ case     ] %s: %d games, %d clicks, stopped %.1f s after the pointer moved, %.0f s\n",
      name.c_str(), state->at("games").get<int>(), state->at("clicks").get<int>(), stopSeconds,
      std::chrono::duration<double>(Clock::now() - caseStart).count());
  stage->StopBrowser();
}

INSTANTIATE_TEST_SUITE_P(Browsers, KelvoraPlaysOnGnome,
                         ::testing::Values(Browser::kChromium, Browser::kFirefox),
                         [](const ::testing::TestParamInfo<Browser>& info) {
                           return std::string(info.param == Browser::kChromium ? "Chromium"
                                                                               : "Firefox");
                         });

}  // namespace
}  // namespace kelvora
