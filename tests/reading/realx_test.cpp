// On a real X server with openbox: the native table window among another large window is found,
// locked and read exactly, and no window gets the zoom keystrokes, because none is a browser.

#include <memory>

// Before RealXSupport.h, which brings in the X headers and their macros.
#include "table/Game.h"

#include "RealXSupport.h"
#include "input/Mouse.h"

namespace kelvora::reading_test {
namespace {

using namespace std::chrono_literals;

TEST(ReadingRealX, NativeTableWindowIsFoundLockedAndRead) {
  if (!testing::XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
  RealXDesktop desk({.width = 2800, .height = 1080, .windowManager = true});
  ASSERT_TRUE(desk.Ok()) << desk.Error();
  const testing::XvfbServer& x = desk.Server();

  kelvora::testing::Child table({MARIVO_TABLE_BIN, "window", "--seed", "5", "--port", "0"},
                                {"DISPLAY=" + x.DisplayName()});
  const int port = kelvora::testing::ReadServedPort(table);
  ASSERT_GT(port, 0);
  WindowId game = kNoWindow;
  ASSERT_TRUE(testing::WaitFor([&] { return (game = TopLevelWindow("Marivo", "")) != 0; }, 20s));
  // The other window beside the table's, wherever the window manager put that one.
  Rect gr;
  ASSERT_TRUE(ThePlatform().windows->GetRect(game, gr));
  const int otherX = gr.right + 940 <= 2800 ? gr.right + 20 : gr.left - 940;
  ASSERT_GE(otherX, 0);
  OtherWindow other(x.DisplayName(), otherX, 100);
  ASSERT_TRUE(other.Ok());
  ASSERT_TRUE(testing::WaitFor([&] { return TopLevelWindow("Notes", "Notes") != 0; }, 10s));
  const WindowId notes = TopLevelWindow("Notes", "Notes");

  // The table comes to the front: it is taken, its area found, then locked.
  ThePlatform().windows->Activate(game);
  ASSERT_TRUE(testing::WaitFor([&] { return ThePlatform().windows->Foreground() == game; }, 10s));
  GameScreen gs;
  ASSERT_TRUE(SearchUntilFound(gs, 20s));
  EXPECT_EQ(gs.GameWindow(), game);
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(TheScreenState().lockedGameWindow, game);

  // The other window in front does not take the lock (the two do not overlap).
  ThePlatform().windows->Activate(notes);
  ASSERT_TRUE(testing::WaitFor([&] { return ThePlatform().windows->Foreground() == notes; }, 10s));
  const TableTruth truth = TruthOf(port);
  ASSERT_TRUE(truth.ok);
  ScreenReading reading;
  EXPECT_TRUE(testing::WaitFor(
      [&] { return (reading = gs.ReadScreenState()).signature == truth.signature; }, 5s))
      << reading.signature << " vs " << truth.signature;
  EXPECT_EQ(gs.GameWindow(), game);
  Shot(x, "native");
  EXPECT_EQ(reading.screenKind, truth.kind);
  if (truth.kind == kScreenTable) {
    EXPECT_EQ(reading.hand, truth.hand);
  }

  // Played by clicks through XTest up to a table with cards: read exactly as well.
  marivo::Game mirror(5);
  for (int step = 0; step < 12; ++step) {
    const marivo::View& v = mirror.GetView();
    if (v.kind == marivo::kKindTable && v.row[0].rank != 0) break;
    ASSERT_TRUE(
        testing::WaitFor([&] { return gs.ReadScreenState().signature == mirror.Signature(); }, 5s))
        << "step " << step;
    const marivo::AreaPoint anchor = marivo::AnchorPoint(v.kind);
    const marivo::AreaPoint p = mirror.CorrectClickPoints().at(0);
    const Point o = gs.GameOrigin();
    const std::int32_t px = o.x - anchor.x + p.x, py = o.y - anchor.y + p.y;
    ASSERT_TRUE(ClickInRect(game, px, py, px, py, false, 0, 0));
    mirror.Click(p, 0);
    ASSERT_TRUE(testing::WaitFor([&] { return TruthOf(port).signature == mirror.Signature(); }, 5s))
        << "the click of step " << step << " did not arrive";
  }
  const TableTruth dealt = TruthOf(port);
  ASSERT_TRUE(dealt.ok);
  ASSERT_EQ(dealt.kind, kScreenTable);
  ASSERT_FALSE(dealt.hand.empty());
  EXPECT_TRUE(testing::WaitFor(
      [&] {
        const ScreenReading r = gs.ReadScreenState();
        return r.signature == dealt.signature && r.hand == dealt.hand;
      },
      5s))
      << TheScreenState().lastSignature << " vs " << dealt.signature;
  Shot(x, "native_table");

  // Long past the settle time, with the game in front again: no keystroke for a window that is
  // not a browser, and none reached the other window.
  ThePlatform().windows->Activate(game);
  const auto until = std::chrono::steady_clock::now() + 3500ms;
  testing::WaitFor(
      [&] {
        gs.ReadScreenState();
        return std::chrono::steady_clock::now() > until;
      },
      10s);
  EXPECT_TRUE(desk.Keys().empty());
  EXPECT_EQ(other.KeyEvents(), 0);
}

}  // namespace
}  // namespace kelvora::reading_test
