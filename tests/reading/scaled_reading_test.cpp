// Reading a page drawn at a device scale: the mappings between its natural pixels and the
// window's, the resampling, the scaled anchor search (its sweep, a decoy), and rendered screens
// of the reference table scaled as a browser draws them (pixelated and smoothed, at every page
// scale) read exactly as the same screens at their natural size: kind, origin, signature, hand,
// pick spots and numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "screen/Capture.h"
#include "screen/PageScale.h"
#include "screen/PageScaleSearch.h"
#include "screen/ResampleTaps.h"
#include "table/Scale.h"
#include "tests/support/TableScreens.h"
#include "tools/inspect/Inspect.h"

namespace kelvora::reading_test {
namespace {

using testing::SeedShowing;
using Screen = testing::TableScreen;

// Firefox draws a page at 60 / n screen pixels per page pixel for a whole n: on a screen at
// 175 % at 60 / 34 (named x176), at 225 % at 60 / 27 (x222).
constexpr double kFirefox175 = 60.0 / 34;
constexpr double kFirefox225 = 60.0 / 27;
// A page at 80 % on a screen at 150 %: drawn at 1.2, which the anchor alone cannot tell from
// 1.25.
constexpr double kZoomed150 = 1.5 * 0.8;

using Case = std::tuple<double, bool, Screen>;

class ScaledReadingTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScaledReadingTest, ReadsAsAtNaturalSize) {
  const auto [scale, smoothed, screen] = GetParam();
  const auto& [seed, truth] = SeedShowing(screen);
  ASSERT_NE(seed, 0u) << "no seed shows " << testing::Name(screen);
  const DibImagePtr natural = testing::RenderTableScreen(seed);
  ASSERT_TRUE(natural);
  const DibImagePtr drawn = marivo::ScalePicture(*natural, scale, smoothed);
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

// The mappings between a page's natural pixels and the window's, against their definitions
// counted pixel by pixel: natural pixel n covers the window's [base + n scale, base + (n + 1)
// scale), its centre at base + (n + 0.5) scale, a window pixel x covers [x, x + 1).
TEST(PageScaleMapping, MatchesItsDefinitionPixelByPixel) {
  const PageScale pages[] = {{1.0, 0, 0, false},
                             {2.0, 0, 0, false},
                             {1.25, 0.3, 0.7, true},
                             {1.5, 14, 3, false},
                             {1.75, 0.4, 7.6, true},
                             {kFirefox175, -0.6, 0.45, true},
                             {kZoomed150, 0.1, -0.3, false}};
  const Rect rects[] = {{0, 0, 0, 0}, {3, 5, 17, 9}, {40, 2, 41, 60}, {100, 100, 331, 257}};
  // The first and last of -50..999 for which in(v) holds; none: {1, 0}.
  const auto span = [](auto in) {
    std::pair<std::int32_t, std::int32_t> s{1, 0};
    for (std::int32_t v = -50; v < 1000; ++v)
      if (in(v)) {
        if (s.first > s.second) s.first = v;
        s.second = v;
      }
    return s;
  };
  // lo..hi is the span s, or empty where s is.
  const auto same = [](std::int32_t lo, std::int32_t hi, std::pair<std::int32_t, std::int32_t> s) {
    return s.first > s.second ? hi < lo : lo == s.first && hi == s.second;
  };
  for (const PageScale& page : pages) {
    SCOPED_TRACE(::testing::Message()
                 << page.scale << " from " << page.baseX << ", " << page.baseY);
    const auto axis = [&](std::int32_t a, std::int32_t b, double base, bool x) {
      const double from = base + a * page.scale, to = base + (b + 1) * page.scale;
      // Window pixels whose centres lie in natural a..b, and that a natural pixel covers in part.
      const auto centres = span([&](std::int32_t v) { return v + 0.5 >= from && v + 0.5 < to; });
      const auto covered = span([&](std::int32_t v) { return v + 1 > from && v < to; });
      // Natural pixels, none below 0, whose centres lie in window a..b.
      const auto natural = span([&](std::int32_t n) {
        const double c = base + (n + 0.5) * page.scale;
        return n >= 0 && c >= a && c < b + 1;
      });
      // Natural pixels that end inside window pixels 0..b.
      const auto inside =
          span([&](std::int32_t n) { return base + (n + 1) * page.scale <= b + 1; });
      const Rect r = x ? Rect{a, 0, b, 0} : Rect{0, a, 0, b};
      const auto of = [x](const Rect& q) {
        return x ? std::pair{q.left, q.right} : std::pair{q.top, q.bottom};
      };
      const char* what = x ? "x" : "y";
      EXPECT_TRUE(same(of(page.CentresIn(r)).first, of(page.CentresIn(r)).second, centres))
          << what << " centres in " << a << ".." << b;
      EXPECT_TRUE(same(of(page.Covering(r)).first, of(page.Covering(r)).second, covered))
          << what << " covering " << a << ".." << b;
      EXPECT_TRUE(same(of(page.NaturalIn(r)).first, of(page.NaturalIn(r)).second, natural))
          << what << " natural in " << a << ".." << b;
      const Point end = page.NaturalEnd({b, b});
      EXPECT_EQ(x ? end.x : end.y, inside.second) << what << " natural end " << b;
    };
    for (const Rect& r : rects) {
      axis(r.left, r.right, page.baseX, true);
      axis(r.top, r.bottom, page.baseY, false);
    }
  }
}

// A picture with detail in every pixel: a few flat patches of the game's sizes and noise.
DibImagePtr Busy(std::int32_t w, std::int32_t h) {
  DibImagePtr p = MakePicture(w, h);
  std::uint32_t seed = 12345;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      const std::uint8_t noise = static_cast<std::uint8_t>(seed >> 24);
      std::uint8_t* q = p->TopRow(y) + 3 * x;
      const bool patch = (x / 6 + y / 4) % 3 == 0;
      q[0] = patch ? 40 : noise;
      q[1] = patch ? 200 : static_cast<std::uint8_t>(255 - noise);
      q[2] = static_cast<std::uint8_t>(x * 4 + y);
    }
  return p;
}

// Resampling a page drawn at a scale gives its natural pixels back: a pixelated page exactly,
// a smoothed one within a few levels away from its edges; tile by tile as read (the capture's
// 32 x 32 tiles) the same as the whole at once.
TEST(PageScaleResampling, GivesTheNaturalPixelsBack) {
  const DibImagePtr natural = Busy(90, 70);
  for (const double scale : {1.25, 1.5, 1.75, kFirefox175, 2.0, kZoomed150})
    for (const bool smoothed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << scale << (smoothed ? " smoothed" : " pixelated"));
      const DibImagePtr drawn = marivo::ScalePicture(*natural, scale, smoothed);
      ASSERT_TRUE(drawn);
      const PageScale page{scale, 0, 0, smoothed};
      const Rect all{0, 0, natural->Width() - 1, natural->Height() - 1};
      DibImagePtr whole;
      ResampleToNatural(*drawn, {}, page, all, whole);
      ASSERT_TRUE(whole);
      ASSERT_EQ(whole->Width(), natural->Width());
      ASSERT_EQ(whole->Height(), natural->Height());
      int worst = 0;
      for (std::int32_t y = 3; y < natural->Height() - 3; ++y)
        for (std::int32_t x = 3; x < natural->Width() - 3; ++x)
          for (int c = 0; c < 3; ++c)
            worst = std::max(worst,
                             std::abs(whole->TopRow(y)[3 * x + c] - natural->TopRow(y)[3 * x + c]));
      // At 1.2 a natural pixel covers little more than one window pixel, and noise is given
      // back less closely; still well within the anchors' tolerance of 25.
      EXPECT_LE(worst, !smoothed ? 0 : scale < 1.25 ? 12 : 3);
      // From a part of the window (its pixel (0, 0) elsewhere), a tile at a time.
      const Point origin{5, 7};
      DibImagePtr part = MakePicture(drawn->Width() - origin.x, drawn->Height() - origin.y);
      for (std::int32_t y = 0; y < part->Height(); ++y)
        std::copy_n(drawn->TopRow(y + origin.y) + 3 * origin.x, 3 * part->Width(), part->TopRow(y));
      const Rect inner{6, 8, natural->Width() - 1, natural->Height() - 1};
      DibImagePtr alone,
          tiled = MakePicture(inner.right - inner.left + 1, inner.bottom - inner.top + 1);
      ResampleToNatural(*part, origin, page, inner, alone);
      Resampler resampler;
      resampler.Prepare(page, inner);
      for (std::int32_t ty = inner.top; ty <= inner.bottom; ty += 32)
        for (std::int32_t tx = inner.left; tx <= inner.right; tx += 32)
          resampler.Resample(*part, origin, {tx, ty, tx + 31, ty + 31}, *tiled);
      for (std::int32_t y = 0; y < tiled->Height(); ++y) {
        ASSERT_TRUE(
            std::equal(tiled->TopRow(y), tiled->TopRow(y) + 3 * tiled->Width(), alone->TopRow(y)))
            << "row " << y;
        ASSERT_TRUE(std::equal(alone->TopRow(y), alone->TopRow(y) + 3 * alone->Width(),
                               whole->TopRow(y + inner.top) + 3 * inner.left))
            << "row " << y;
      }
    }
}

// The resampler's vector loops give the plain loops' bits: every row of window pixels resampled
// across with a smoothed page's taps at each scale (float for float), and sums around the
// rounding's edges resampled down (byte for byte).
TEST(PageScaleResampling, VectorLoopsGiveThePlainLoopsBits) {
  std::uint32_t seed = 99;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (const double scale : {1.2, 1.25, 1.5, 1.75, kFirefox175, 2.0, kFirefox225, 2.5, 3.0}) {
    SCOPED_TRACE(scale);
    const std::int32_t count = 61;
    const AxisTaps taps = MakeAxisTaps(0, count - 1, scale, 0.375, true);
    std::vector<std::int32_t> cols;
    for (std::int32_t n = 0; n < count; ++n)
      for (int k = 0; k < kResampleTaps; ++k)
        cols.push_back(3 * std::max(taps.first[static_cast<std::size_t>(n)] + k, 0));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(cols.back() + 3));
    for (int trial = 0; trial < 50; ++trial) {
      // Noise, flat runs and the extremes.
      for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<std::uint8_t>(trial % 3 == 0   ? next()
                                           : trial % 3 == 1 ? (i / 9) % 2 * 255
                                                            : next() % 4);
      std::vector<float> plain(3 * count), vector(3 * count);
      ResampleAcrossPlain(row.data(), taps.weights.data(), cols.data(), count, plain.data());
      ResampleAcross(row.data(), taps.weights.data(), cols.data(), count, vector.data());
      ASSERT_EQ(std::memcmp(plain.data(), vector.data(), plain.size() * sizeof(float)), 0);
    }
    for (const TapWeights& wt : {taps.weights[0], taps.weights[1], taps.weights[2]}) {
      const std::size_t n = 23, stride = 31;
      std::vector<float> across(kResampleTaps * stride);
      const float edges[] = {0.0f,   -0.0f,  0.5f,   std::nextafter(0.5f, 0.0f),
                             1.5f,   2.5f,   254.5f, std::nextafter(254.5f, 0.0f),
                             255.0f, 300.0f, -3.0f,  127.49999f};
      for (std::size_t i = 0; i < across.size(); ++i)
        across[i] = i % 3 == 0 ? edges[i % std::size(edges)]
                               : static_cast<float>(next() % 2600) / 10.0f - 1.0f;
      // Sums of one tap alone land on the edges themselves.
      TapWeights one{};
      one[static_cast<std::size_t>(seed % kResampleTaps)] = 1.0f;
      for (const TapWeights& w : {wt, one}) {
        std::vector<std::uint8_t> plain(n), vector(n);
        ResampleDownPlain(across.data(), stride, w, n, plain.data());
        ResampleDown(across.data(), stride, w, n, vector.data());
        EXPECT_EQ(plain, vector);
      }
    }
  }
}

constexpr std::uint32_t kPlain = Rgb(200, 0, 200);

// A natural page of plain colour with template 157 (the table's anchor) pasted at each centre;
// where decoy is set, a 3 x 3 patch of it near its top-left corner is tinted (green moved by
// 40), which leaves its flat parts and its key colour as they are.
DibImagePtr PageWithAnchors(std::int32_t w, std::int32_t h, const std::vector<Point>& centres,
                            const std::vector<bool>& decoy = {}) {
  DibImagePtr p = MakePicture(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint8_t* q = p->TopRow(y) + 3 * x;
      q[0] = kPlain & 0xff;
      q[1] = (kPlain >> 8) & 0xff;
      q[2] = (kPlain >> 16) & 0xff;
    }
  const DibImagePtr t = LoadTemplateBitmap(157);
  if (!t) return nullptr;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const std::int32_t x0 = centres[i].x - t->Width() / 2, y0 = centres[i].y - t->Height() / 2;
    for (std::int32_t y = 0; y < t->Height(); ++y)
      std::copy_n(t->TopRow(y), 3 * t->Width(), p->TopRow(y0 + y) + 3 * x0);
    if (i < decoy.size() && decoy[i])
      for (std::int32_t y = 2; y <= 4; ++y)
        for (std::int32_t x = 2; x <= 4; ++x) {
          std::uint8_t* q = p->TopRow(y0 + y) + 3 * (x0 + x);
          q[1] = static_cast<std::uint8_t>(q[1] < 128 ? q[1] + 40 : q[1] - 40);
        }
  }
  return p;
}

// Copies picture into a new one larger by (dx, dy), at (dx, dy) of it.
DibImagePtr Shifted(const DibImage& picture, std::int32_t dx, std::int32_t dy) {
  DibImagePtr out = MakePicture(picture.Width() + dx, picture.Height() + dy);
  for (std::int32_t y = 0; y < out->Height(); ++y)
    for (std::int32_t x = 0; x < out->Width(); ++x) {
      const std::uint8_t* q = picture.TopRow(std::max(y - dy, 0)) + 3 * std::max(x - dx, 0);
      std::copy_n(q, 3, out->TopRow(y) + 3 * x);
    }
  return out;
}

// The picture grown by top rows above and bottom rows below, each a copy of its nearest row.
DibImagePtr Taller(const DibImage& picture, std::int32_t top, std::int32_t bottom) {
  DibImagePtr out = MakePicture(picture.Width(), picture.Height() + top + bottom);
  for (std::int32_t y = 0; y < out->Height(); ++y)
    std::copy_n(picture.TopRow(std::clamp(y - top, 0, picture.Height() - 1)), 3 * picture.Width(),
                out->TopRow(y));
  return out;
}

// A screen whose anchor lies across the window's middle row is read as well: the anchor lies
// in no quadrant of the search, and wholly only in its horizontal centre band, which a page
// drawn at a scale has as many times taller (the lobby's anchor, 27 natural pixels tall, is 68
// window pixels at 2.5; the game over's, 25, is 75 at 3; the band at the natural size, 61).
TEST(ScaledAnchorSearch, FindsAnAnchorAcrossTheWindowsMiddle) {
  const struct {
    double scale;
    bool smoothed;
    Screen screen;
  } cases[] = {{1.0, false, Screen::Lobby},    {2.5, true, Screen::Lobby},
               {2.5, false, Screen::GameOver}, {3.0, false, Screen::Lobby},
               {3.0, true, Screen::GameOver},  {2.25, true, Screen::Lobby}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale << (c.smoothed ? " smoothed " : " pixelated ")
                                      << testing::Name(c.screen));
    const std::uint32_t seed = SeedShowing(c.screen).first;
    ASSERT_NE(seed, 0u);
    const DibImagePtr screen = testing::RenderTableScreen(seed);
    ASSERT_TRUE(screen);
    // Rows added above or below so that the window's middle row is 6 rows into the anchor (the
    // lobby in the demo's window at 2.5 lay 5 rows into it).
    const std::int32_t middle = inspect::InspectPicture(*screen).origin.y + 6;
    const std::int32_t grow = 2 * middle - screen->Height();
    const DibImagePtr natural = Taller(*screen, std::max(-grow, 0), std::max(grow, 0));
    const std::string truth = inspect::ToJson(inspect::InspectPicture(*natural));
    const DibImagePtr drawn = marivo::ScalePicture(*natural, c.scale, c.smoothed);
    ASSERT_TRUE(drawn);
    const inspect::InspectResult read = inspect::InspectPicture(*drawn);
    EXPECT_NE(read.kind, 0);
    EXPECT_EQ(inspect::ToJson(read), truth);
  }
}

// The scaled search's first sweep (pairs of pixels of an anchor's key colour, sixteen a step on
// every other row) finds an anchor wherever it lies: at each window pixel of a 16-pixel block
// and each row parity, the area searched starting on an odd or even column and row.
TEST(ScaledAnchorSearch, FindsTheAnchorAtEveryPlaceOfTheSweep) {
  const Point centre{40, 30};
  const DibImagePtr natural = PageWithAnchors(90, 70, {centre});
  ASSERT_TRUE(natural);
  for (const auto& [scale, smoothed] : {std::pair{2.0, false}, std::pair{1.5, true}}) {
    const DibImagePtr page = marivo::ScalePicture(*natural, scale, smoothed);
    ASSERT_TRUE(page);
    for (std::int32_t dy = 0; dy < 4; ++dy)
      for (std::int32_t dx = 0; dx < 16; ++dx) {
        const DibImagePtr window = Shifted(*page, dx, dy);
        for (const Point corner : {Point{0, 0}, Point{7, 1}}) {
          SCOPED_TRACE(::testing::Message() << scale << " at " << dx << ", " << dy
                                            << ", searched from " << corner.x << ", " << corner.y);
          PageScale found;
          Point match;
          ASSERT_TRUE(FindScaledAnchor(
              *window, {corner.x, corner.y, window->Width() - 1, window->Height() - 1},
              kScaleAnchors, found, match));
          EXPECT_EQ(found.scale, scale);
          // The match's centre where the anchor's is drawn, within a quarter pixel.
          EXPECT_NEAR(found.baseX + (match.x + 0.5) * found.scale, dx + (centre.x + 0.5) * scale,
                      0.25);
          EXPECT_NEAR(found.baseY + (match.y + 0.5) * found.scale, dy + (centre.y + 0.5) * scale,
                      0.25);
        }
      }
  }
}

// Another picture on the page that shares the anchor's colours but is not the anchor (a patch
// of it tinted), lying before it in reading order, does not make the search give the anchor
// up at that scale. (At 1.25 an anchor on a plain page alone cannot be told from one at 1.2.)
TEST(ScaledAnchorSearch, ADecoyBeforeTheAnchorDoesNotHideIt) {
  const Point decoy{60, 40}, anchor{60, 140};
  const DibImagePtr natural = PageWithAnchors(160, 200, {decoy, anchor}, {true, false});
  ASSERT_TRUE(natural);
  for (const double scale : {1.5, 1.75, 2.0})
    for (const bool smoothed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << scale << (smoothed ? " smoothed" : " pixelated"));
      const DibImagePtr page = marivo::ScalePicture(*natural, scale, smoothed);
      ASSERT_TRUE(page);
      PageScale found;
      Point match;
      ASSERT_TRUE(FindScaledAnchor(*page, {0, 0, page->Width() - 1, page->Height() - 1},
                                   kScaleAnchors, found, match));
      EXPECT_EQ(found.scale, scale);
      EXPECT_EQ(found.smoothed, smoothed);
      EXPECT_EQ(match, anchor);
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const double scale = std::get<0>(info.param);
  return "x" + std::to_string(std::lround(scale * 100)) +
         (std::get<1>(info.param) ? "_smoothed_" : "_pixelated_") +
         testing::Name(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ScaledReadingTest,
    ::testing::Combine(::testing::Values(kZoomed150, 1.25, 1.5, 1.75, kFirefox175, 2.0, kFirefox225,
                                         2.25, 2.5, 2.75, 3.0),
                       ::testing::Bool(),
                       ::testing::Values(Screen::Hand, Screen::PickArea, Screen::GameOver,
                                         Screen::Lobby, Screen::Title)),
    CaseName);

}  // namespace
}  // namespace kelvora::reading_test
