// The capture primitives on the simulated desktop: what a window shows on the screen is found
// again, in window coordinates, through the window capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"

namespace kelvora {
namespace {

class CaptureSimTest : public ::testing::Test {
 protected:
  void SetUp() override { TheCaptureState() = CaptureState{}; }
  void TearDown() override { TheCaptureState() = CaptureState{}; }
};

TEST_F(CaptureSimTest, PatternInAWindowIsFoundInWindowCoordinates) {
  SimDesktop desktop(400, 300);
  ScopedPlatform scoped(desktop.AsPlatform());
  // A 9 x 6 pattern painted at (40, 30) of a 200 x 120 window placed at (150, 100).
  auto pattern = [](std::int32_t x, std::int32_t y) { return Rgb(60 + 20 * x, 90 + 25 * y, 7); };
  SimWindow w;
  w.title = "game";
  w.rect = Rect{150, 100, 350, 220};
  w.painter = [&](DibImage& canvas) {
    for (std::int32_t y = 0; y < canvas.Height(); ++y)
      for (std::int32_t x = 0; x < canvas.Width(); ++x) canvas.WritePixel(x, y, Rgb(200, 200, 200));
    for (std::int32_t y = 0; y < 6; ++y)
      for (std::int32_t x = 0; x < 9; ++x)
        canvas.WritePixel(40 + x, canvas.Height() - 1 - (30 + y), pattern(x, y));
  };
  const WindowId id = desktop.AddWindow(std::move(w));

  CaptureGameWindow(id);
  const DibImage* capture = TheCaptureState().windowCapture.get();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->Width(), 201);
  EXPECT_EQ(capture->Height(), 121);

  DibImagePtr templ = MakePicture(9, 6);
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 9; ++x) templ->WritePixel(x, 5 - y, pattern(x, y));
  Point point;
  ASSERT_TRUE(FindTemplate(id, templ.get(), point, 20, 20, 120, 80, 0));
  EXPECT_EQ(point, (Point{44, 33}));
  // The same search straight on the screen, through the root window, in screen coordinates.
  ASSERT_TRUE(FindTemplate(desktop.Root(), templ.get(), point, 150, 100, 349, 219, 0));
  EXPECT_EQ(point, (Point{194, 133}));
  EXPECT_EQ(CountColourPixels(id, Rgb(200, 200, 200), 0, 0, 199, 119, 0), 200 * 120 - 54);

  // The window goes away: the next capture is empty and nothing is found.
  desktop.RemoveWindow(id);
  CaptureGameWindow(id);
  EXPECT_EQ(TheCaptureState().windowCapture, nullptr);
  EXPECT_FALSE(FindTemplate(id, templ.get(), point, 20, 20, 120, 80, 0));
}

// A capture of part of the window reads like the whole one: a read inside the part, or whose
// only pixels outside it lie outside the window, uses the part; a read reaching other window
// pixels captures the whole window first.
TEST_F(CaptureSimTest, APartReadsLikeTheWholeWindow) {
  SimDesktop desktop(400, 300);
  ScopedPlatform scoped(desktop.AsPlatform());
  // Every pixel of the 200 x 120 window at (150, 100) its own colour.
  const auto colour = [](std::int32_t x, std::int32_t y) { return Rgb(x, y, (x * 7 + y) & 255); };
  SimWindow w;
  w.title = "game";
  w.rect = Rect{150, 100, 350, 220};
  w.painter = [&](DibImage& canvas) {
    for (std::int32_t y = 0; y < canvas.Height(); ++y)
      for (std::int32_t x = 0; x < canvas.Width(); ++x)
        canvas.WritePixel(x, canvas.Height() - 1 - y, colour(x, y));
  };
  const WindowId id = desktop.AddWindow(std::move(w));
  const auto Sum = [](const DibImagePtr& p) {
    std::uint32_t s = 0;
    EXPECT_TRUE(BitmapChecksum(p.get(), s));
    return s;
  };
  struct Case {
    Rect part, read;
    bool widens;
  };
  const Case cases[] = {
      {{50, 40, 120, 90}, {60, 50, 110, 80}, false},    // inside
      {{50, 40, 120, 90}, {50, 40, 120, 90}, false},    // the part itself
      {{50, 40, 120, 90}, {100, 50, 130, 80}, true},    // across its right edge
      {{50, 40, 120, 90}, {10, 10, 20, 20}, true},      // elsewhere in the window
      {{50, 40, 120, 90}, {-40, -30, -10, -5}, false},  // wholly outside the window
      {{0, 0, 60, 50}, {-10, -10, 20, 20}, false},      // out only where the window ends
      {{-20, -20, 60, 50}, {0, 0, 60, 50}, false},      // a part clipped to the window
      {{150, 90, 260, 200}, {180, 100, 220, 140}, false},
  };
  for (const Case& c : cases) {
    CaptureGameWindow(id);
    const std::uint32_t whole =
        Sum(CropCapture(id, c.read.left, c.read.top, c.read.right, c.read.bottom));
    CaptureGameWindow(id, &c.part);
    const std::uint64_t before = TheCaptureState().partsWidened;
    EXPECT_EQ(Sum(CropCapture(id, c.read.left, c.read.top, c.read.right, c.read.bottom)), whole)
        << c.read.left << "," << c.read.top;
    EXPECT_EQ(TheCaptureState().partsWidened - before, c.widens ? 1u : 0u)
        << c.read.left << "," << c.read.top;
  }

  // A template search across the part's edge finds what the whole window shows.
  DibImagePtr templ = MakePicture(6, 4);
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 6; ++x) templ->WritePixel(x, 3 - y, colour(118 + x, 60 + y));
  const Rect part{50, 40, 120, 90};
  CaptureGameWindow(id, &part);
  Point point;
  ASSERT_TRUE(FindTemplate(id, templ.get(), point, 100, 50, 140, 80, 0));
  EXPECT_EQ(point, (Point{121, 62}));  // the match point is the template's centre
  // Inside the part, in window coordinates.
  CaptureGameWindow(id, &part);
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 6; ++x) templ->WritePixel(x, 3 - y, colour(70 + x, 45 + y));
  const std::uint64_t before = TheCaptureState().partsWidened;
  ASSERT_TRUE(FindTemplate(id, templ.get(), point, 60, 42, 100, 80, 0));
  EXPECT_EQ(point, (Point{73, 47}));
  EXPECT_EQ(TheCaptureState().partsWidened, before);
}

// A page drawn at a scale, read locked again and again: a capture of the same part takes only
// the window pixels of the tiles the last reads reached, and a tile whose window pixels did not
// change keeps its natural pixels; every read still gives the natural pixels a resampling of
// the whole window gives, to the bit, also after the window's pixels change under a read, when
// a read reaches beyond the tiles captured, and when the window moves.
TEST_F(CaptureSimTest, AScaledPageReadAgainGivesTheWholeWindowsResampling) {
  struct Case {
    double scale;
    bool smoothed;
  };
  for (const Case& sc :
       {Case{1.5, false}, Case{1.75, true}, Case{2.0, true}, Case{2.5, false}, Case{3.0, true}}) {
    SCOPED_TRACE(::testing::Message() << sc.scale << (sc.smoothed ? " smoothed" : " pixelated"));
    TheCaptureState() = CaptureState{};
    SimDesktop desktop(1400, 1100);
    ScopedPlatform scoped(desktop.AsPlatform());
    const std::int32_t w = 1100, h = 900;
    SimWindow win;
    win.title = "game";
    win.rect = Rect{50, 40, 50 + w, 40 + h};
    win.picture = MakePicture(w, h);
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) {
        std::uint8_t* q = win.picture->TopRow(y) + 3 * x;
        q[0] = static_cast<std::uint8_t>(x * 7 + y);
        q[1] = static_cast<std::uint8_t>((x / 3) ^ (y * 5));
        q[2] = static_cast<std::uint8_t>(x + y / 2);
      }
    const WindowId id = desktop.AddWindow(std::move(win));
    const PageScale page{sc.scale, 0.25, 0.5, sc.smoothed};
    CaptureState& cap = TheCaptureState();
    // The natural pixels of every read, from the whole window resampled at once.
    DibImagePtr truth;
    const auto Truth = [&] {
      DibImagePtr shown;
      CaptureWindow(id, shown);
      ASSERT_TRUE(shown);
      const Point end = page.NaturalEnd({shown->Width() - 1, shown->Height() - 1});
      ResampleToNatural(*shown, {}, page, {0, 0, end.x, end.y}, truth);
    };
    const Rect part{40, 30, 330, 260};  // natural
    // a: whole tiles of the capture (32 natural pixels a side from the part's corner), so
    // that its edges are those of the window pixels captured for it.
    const Rect a{part.left + 64, part.top + 64, part.left + 159, part.top + 127};
    const Rect b{250, 40, 300, 60};
    struct Step {
      std::vector<Rect> reads;
      bool change = false;  // a window pixel under a changes first
      bool move = false;    // the window moves first
      bool widens = false;
      bool keepsAll = false;  // every tile read kept from the last read
    };
    const Step steps[] = {
        {{a}},                             // the first: the whole part
        {{a}},                             // a's tiles only, from here on
        {{a}, false, false, false, true},  // the same window pixels: kept
        {{a}, true},                       // one changed under it
        {{a, b}, false, false, true},      // beyond the tiles captured
        {{a, b}},                          // those tiles now captured
        {{b}, false, false, false, true},
        {{a}, true, true},  // moved: the whole part again
        {{a}},
        {{a}, false, false, false, true},
    };
    int i = 0;
    for (const Step& st : steps) {
      SCOPED_TRACE(::testing::Message() << "step " << i++);
      SimWindow* sw = desktop.Find(id);
      ASSERT_NE(sw, nullptr);
      if (st.change) {
        const Rect under = page.Covering(a);
        sw->picture->TopRow(under.top + 5)[3 * (under.left + 7)] ^= 0x40;
      }
      if (st.move)
        sw->rect = {sw->rect.left + 30, sw->rect.top + 20, sw->rect.right + 30,
                    sw->rect.bottom + 20};
      Truth();
      ASSERT_TRUE(truth);
      cap.page = page;
      CaptureGameWindow(id, &part);
      const std::uint64_t widened = cap.scaledWidened, kept = cap.tilesKept;
      const std::uint64_t resampled = cap.tilesResampled;
      for (const Rect& r : st.reads) {
        const DibImagePtr got = CropCapture(id, r.left, r.top, r.right, r.bottom);
        ASSERT_TRUE(got);
        for (std::int32_t y = r.top; y <= r.bottom; ++y)
          ASSERT_TRUE(std::equal(got->TopRow(y - r.top), got->TopRow(y - r.top) + 3 * got->Width(),
                                 truth->TopRow(y) + 3 * r.left))
              << "natural row " << y;
      }
      EXPECT_EQ(cap.scaledWidened - widened, st.widens ? 1u : 0u);
      if (st.keepsAll) {
        EXPECT_EQ(cap.tilesResampled, resampled);
      }
      if (st.change) {
        EXPECT_GT(cap.tilesResampled, resampled);
      }
      if (st.change && !st.move) {
        EXPECT_GT(cap.tilesKept, kept);
      }
    }
  }
  TheCaptureState() = CaptureState{};
}

}  // namespace
}  // namespace kelvora
