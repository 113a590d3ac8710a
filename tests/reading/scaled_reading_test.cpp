// Reading a page drawn at a device scale: rendered screens of the reference table scaled as a
// browser draws them (pixelated and smoothed, at every page scale) read exactly as the same
// screens at their natural size: kind, origin, signature, hand, pick spots and numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "screen/Capture.h"
#include "screen/PageScale.h"
#include "table/Scale.h"
#include "table/app/Capture.h"
#include "table/app/GameHost.h"
#include "tools/inspect/Inspect.h"

namespace kelvora::reading_test {
namespace {

// The screens the cases read, chosen by what an unscaled read of them shows.
enum class Screen { Hand, PickArea, GameOver, Lobby, Title };

const char* Name(Screen s) {
  switch (s) {
    case Screen::Hand:
      return "hand";
    case Screen::PickArea:
      return "pick_area";
    case Screen::GameOver:
      return "game_over";
    case Screen::Lobby:
      return "lobby";
    case Screen::Title:
      return "title";
  }
  return "";
}

marivo::app::Capture Render(std::uint32_t seed) {
  return marivo::app::MakeCapture(seed, std::pair{800, 640},
                                  std::pair{marivo::app::kWindowAreaX, marivo::app::kWindowAreaY});
}

bool Shows(const inspect::InspectResult& r, Screen s) {
  switch (s) {
    case Screen::Hand:
      return r.kind == kScreenTable && r.hand.size() >= 3;
    case Screen::PickArea:
      return r.kind == kScreenTable && !r.pickSpots.empty();
    case Screen::GameOver:
      return IsGameOver(r.signature) && r.tokens > 0 && r.score > 0;
    case Screen::Lobby:
      return r.kind == kScreenRank;
    case Screen::Title:
      return r.kind == kScreenPlay;
  }
  return false;
}

// The first seed whose screen shows s, with its unscaled read.
const std::pair<std::uint32_t, std::string>& SeedShowing(Screen s) {
  static std::map<Screen, std::pair<std::uint32_t, std::string>> found;
  if (const auto it = found.find(s); it != found.end()) return it->second;
  for (std::uint32_t seed = 1; seed < 400; ++seed) {
    const inspect::InspectResult r = inspect::InspectPicture(*Render(seed).picture);
    if (Shows(r, s)) return found[s] = {seed, inspect::ToJson(r)};
  }
  return found[s] = {0, ""};
}

// Firefox draws a page at 60 / n screen pixels per page pixel for a whole n: on a screen at
// 175 % at 60 / 34 (named x176).
constexpr double kFirefox175 = 60.0 / 34;
// A page at 80 % on a screen at 150 %: drawn at 1.2, which the anchor alone cannot tell from
// 1.25.
constexpr double kZoomed150 = 1.5 * 0.8;

using Case = std::tuple<double, bool, Screen>;

class ScaledReadingTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScaledReadingTest, ReadsAsAtNaturalSize) {
  const auto [scale, smoothed, screen] = GetParam();
  const auto& [seed, truth] = SeedShowing(screen);
  ASSERT_NE(seed, 0u) << "no seed shows " << Name(screen);
  const marivo::app::Capture natural = Render(seed);
  const DibImagePtr drawn = marivo::ScalePicture(*natural.picture, scale, smoothed);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(inspect::ToJson(inspect::InspectPicture(*drawn)), truth) << "seed " << seed;
}

// A click on a scaled page lands where the browser takes the pointer to be: Chromium and
// Firefox give the page whole CSS pixels, the pointer's window pixel truncated or rounded; a
// page may take its centre. Every pixel the click may choose lands inside the rectangle, also
// when the grid found is a fraction of a pixel off the page's, and there is one to choose; and
// on a rectangle of a few natural pixels or more, also when the browser takes the pointer a
// window pixel and a half away from where it draws (Chromium at 175 %, seen in the demo).
TEST(PageScaleClicks, LandInsideTheRectangleHoweverThePointerIsRounded) {
  const PageScale pages[] = {
      {1.25, 0, 0, false},    {1.5, 14, 3, false},           {1.75, 14, 98, false},
      {1.75, 0.4, 7.6, true}, {kFirefox175, 14.1, 0, false}, {2.0, 16, 16, true},
      {1.0, 0, 0, false}};
  const Rect rects[] = {{100, 40, 105, 45}, {97, 281, 170, 300}, {3, 3, 3, 3}, {0, 0, 1, 1}};
  for (const PageScale& page : pages)
    for (const Rect& r : rects) {
      const Rect w = page.ClicksIn(r);
      ASSERT_LE(w.left, w.right);
      ASSERT_LE(w.top, w.bottom);
      if (r.right - r.left < 1) continue;  // a lone pixel: its centre, the best there is
      const auto lands = [&](std::int32_t v, double base, std::int32_t lo, std::int32_t hi) {
        const double at = (v - base) / page.scale;
        for (const double n : {std::floor(at), std::round(at), std::floor(at + 0.5 / page.scale)})
          if (n < lo || n > hi) return false;
        return true;
      };
      // The grid the page is drawn on may lie a quarter pixel either way of the one found, and
      // the browser may take the pointer a pixel and a half beyond that.
      const bool roomy = r.right - r.left >= 5 && r.bottom - r.top >= 5;
      for (const double off : {-1.75, -0.25, 0.0, 0.25, 1.75}) {
        if (!page.Scaled() && off != 0) continue;
        if (!roomy && std::abs(off) > 1) continue;
        for (const std::int32_t x : {w.left, w.right})
          EXPECT_TRUE(lands(x, page.baseX + off, r.left, r.right)) << page.scale << " x " << x;
        for (const std::int32_t y : {w.top, w.bottom})
          EXPECT_TRUE(lands(y, page.baseY + off, r.top, r.bottom)) << page.scale << " y " << y;
      }
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const double scale = std::get<0>(info.param);
  return "x" + std::to_string(std::lround(scale * 100)) +
         (std::get<1>(info.param) ? "_smoothed_" : "_pixelated_") + Name(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ScaledReadingTest,
    ::testing::Combine(::testing::Values(kZoomed150, 1.25, 1.5, 1.75, kFirefox175, 2.0),
                       ::testing::Bool(),
                       ::testing::Values(Screen::Hand, Screen::PickArea, Screen::GameOver,
                                         Screen::Lobby, Screen::Title)),
    CaseName);

}  // namespace
}  // namespace kelvora::reading_test
