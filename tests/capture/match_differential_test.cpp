// The template search with its one-pixel pre-filter against the plain search that compares every
// candidate whole: on random pictures, sizes, tolerances and borders both must give the same
// first match, or both none.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "screen/Capture.h"
#include "screen/CaptureMatch.h"

namespace kelvora {
namespace {

// Blue, green, red at (x, y), y from the top.
std::uint8_t* PixelAt(DibImage& image, std::int32_t x, std::int32_t y) {
  return image.TopRow(y) + x * 3;
}

// A picture whose channels take values base + [0, spread]: a small spread gives wide areas of
// near colours (many candidates pass the first pixels), a large one noise.
DibImagePtr RandomPicture(std::mt19937& rng, std::int32_t w, std::int32_t h, int base, int spread) {
  DibImagePtr p = MakePicture(w, h);
  std::uniform_int_distribution<int> value(0, spread);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        PixelAt(*p, x, y)[k] = static_cast<std::uint8_t>(std::min(255, base + value(rng)));
  return p;
}

// (x, y)..(x + w - 1, y + h - 1) of picture as a picture of its own.
DibImagePtr Cut(DibImage& picture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  DibImagePtr t = MakePicture(w, h);
  for (std::int32_t r = 0; r < h; ++r)
    for (std::int32_t c = 0; c < w; ++c)
      for (int k = 0; k < 3; ++k) PixelAt(*t, c, r)[k] = PixelAt(picture, x + c, y + r)[k];
  return t;
}

struct Outcome {
  bool found;
  Point point;
};

Outcome Fast(const DibImage& picture, const DibImage& templ, std::int32_t tolerance) {
  Point p{-7, -7};
  const bool found = MatchTemplateAt(picture, templ, tolerance, p);
  return {found, p};
}

Outcome Plain(const DibImage& picture, const DibImage& templ, std::int32_t tolerance) {
  Point p{-7, -7};
  const bool found = MatchTemplatePlain(picture, templ, tolerance, p);
  return {found, p};
}

std::string Describe(const Outcome& o) {
  return o.found ? "(" + std::to_string(o.point.x) + ", " + std::to_string(o.point.y) + ")"
                 : "none, point " + std::to_string(o.point.x) + "," + std::to_string(o.point.y);
}

TEST(MatchDifferential, RandomPicturesTemplatesAndTolerances) {
  std::mt19937 rng(20261213);
  const int tolerances[] = {-1, 0, 1, 2, 25, 35, 254, 255, 256, 1000};
  const int spreads[] = {0, 1, 3, 40, 255};
  int found = 0, cases = 0;
  for (int i = 0; i < 4000; ++i) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Widths on both sides of the 16-candidate blocks and of the rows' padding.
    const std::int32_t W = pick(1, 90), H = pick(1, 40);
    const int spread = spreads[pick(0, 4)];
    const int base = pick(0, 255 - std::min(spread, 255));
    DibImagePtr picture = RandomPicture(rng, W, H, base, spread);
    const std::int32_t w = pick(1, std::min(W, 24)), h = pick(1, std::min(H, 8));
    DibImagePtr templ;
    switch (pick(0, 3)) {
      case 0:  // an unrelated template
        templ = RandomPicture(rng, w, h, base, spread);
        break;
      case 1:  // a piece of the picture, often at its right or bottom border
      case 2: {
        const std::int32_t x = pick(0, 1) ? W - w : pick(0, W - w);
        const std::int32_t y = pick(0, 1) ? H - h : pick(0, H - h);
        templ = Cut(*picture, x, y, w, h);
        break;
      }
      default: {  // a piece with a few pixels moved by about the tolerance
        templ = Cut(*picture, pick(0, W - w), pick(0, H - h), w, h);
        const int moves = pick(1, 3);
        for (int m = 0; m < moves; ++m) {
          std::uint8_t& byte = PixelAt(*templ, pick(0, w - 1), pick(0, h - 1))[pick(0, 2)];
          byte = static_cast<std::uint8_t>(std::clamp(byte + pick(-36, 36), 0, 255));
        }
      }
    }
    const int tolerance = tolerances[pick(0, 9)];
    const Outcome fast = Fast(*picture, *templ, tolerance);
    const Outcome plain = Plain(*picture, *templ, tolerance);
    ++cases;
    found += plain.found;
    ASSERT_EQ(fast.found, plain.found)
        << "case " << i << ": picture " << W << "x" << H << " template " << w << "x" << h
        << " tolerance " << tolerance << ": fast " << Describe(fast) << ", plain "
        << Describe(plain);
    ASSERT_EQ(fast.point, plain.point)
        << "case " << i << ": picture " << W << "x" << H << " template " << w << "x" << h
        << " tolerance " << tolerance;
  }
  // Both outcomes must have been exercised well.
  EXPECT_GT(found, cases / 10);
  EXPECT_GT(cases - found, cases / 10);
}

// The only match at the last candidate, in wide pictures (many 16-candidate blocks and a
// short tail), at the tolerance's edge: a difference of exactly the tolerance matches, one more
// does not.
TEST(MatchDifferential, LastCandidateAtTheToleranceEdge) {
  std::mt19937 rng(7);
  for (const std::int32_t W : {16, 17, 31, 32, 33, 47, 48, 49, 200, 203}) {
    for (const std::int32_t w : {1, 2, 5, 16, 17}) {
      if (w > W) continue;
      DibImagePtr picture = RandomPicture(rng, W, 6, 0, 255);
      DibImagePtr templ = Cut(*picture, W - w, 6 - 3, w, 3);
      for (const int delta : {0, 25, 26}) {
        DibImagePtr moved = Cut(*templ, 0, 0, w, 3);
        std::uint8_t& byte = PixelAt(*moved, w - 1, 0)[1];
        byte = static_cast<std::uint8_t>(byte >= 128 ? byte - delta : byte + delta);
        const Outcome fast = Fast(*picture, *moved, 25);
        const Outcome plain = Plain(*picture, *moved, 25);
        EXPECT_EQ(fast.found, plain.found) << W << " " << w << " " << delta;
        EXPECT_EQ(fast.point, plain.point) << W << " " << w << " " << delta;
        if (delta <= 25) {
          EXPECT_TRUE(fast.found) << W << " " << w << " " << delta;
        }
      }
    }
  }
}

// A search inside a region of a picture finds what the plain search finds in a crop of it.
TEST(MatchDifferential, RegionSearchIsTheSearchOfTheCrop) {
  std::mt19937 rng(99);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int found = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::int32_t W = pick(1, 70), H = pick(1, 30);
    DibImagePtr picture = RandomPicture(rng, W, H, pick(0, 200), pick(0, 1) ? 2 : 50);
    const std::int32_t left = pick(0, W - 1), top = pick(0, H - 1);
    const std::int32_t right = pick(left, W - 1), bottom = pick(top, H - 1);
    // Mostly a piece of the region itself, else noise of any size up to the picture's.
    DibImagePtr templ;
    if (pick(0, 3) != 0) {
      const std::int32_t w = pick(1, right - left + 1), h = pick(1, bottom - top + 1);
      templ = Cut(*picture, pick(left, right - w + 1), pick(top, bottom - h + 1), w, h);
    } else {
      templ = RandomPicture(rng, pick(1, W), pick(1, H), 0, 255);
    }
    const int tolerance = pick(0, 1) ? 0 : 25;
    const DibImagePtr crop = CropBitmap(picture.get(), left, top, right, bottom);
    const Outcome plain = Plain(*crop, *templ, tolerance);
    Point p{-7, -7};
    const bool inRegion =
        MatchTemplateIn(*picture, Rect{left, top, right + 1, bottom + 1}, *templ, tolerance, p);
    found += plain.found;
    ASSERT_EQ(inRegion, plain.found) << "case " << i;
    ASSERT_EQ(p, plain.point) << "case " << i;
  }
  EXPECT_GT(found, 500);
}

}  // namespace
}  // namespace kelvora
