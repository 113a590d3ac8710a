// An anchor found by the pattern of its colours on a colour-managed screen, and the screen's
// colour map learned from it.
#include "screen/ColourSearch.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "screen/Capture.h"

namespace kelvora {

namespace {

// Pixels of one template colour may show a few levels apart (a monitor's conversion is
// rounded, and may be dithered).
constexpr int kSameSpread = 4;
// Two template colours this far apart in some channel must show at least kApartShown apart:
// a place where they show alike (a flat part of the page) is not the anchor.
constexpr int kApartTemplate = 24;
constexpr int kApartShown = 8;

std::uint32_t PixelAt(const DibImage& p, std::int32_t x, std::int32_t y) {
  const std::uint8_t* q = p.TopRow(y) + 3 * x;
  return Rgb(q[2], q[1], q[0]);
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8)
    d = std::max(d,
                 std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
  return d;
}

// An anchor template as colour classes: each of its colours with its pixels, the most common
// first; and the pixels a place is first tested on.
struct ColourTemplate {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint32_t> colours;
  std::vector<std::vector<Point>> pixels;  // of each colour
  // Two pixels of the most common colour far apart (they must show alike), and one of the
  // colour farthest from it (it must show otherwise).
  Point same1, same2, other;
  bool usable = false;
};

const ColourTemplate& TemplateOf(int id) {
  static std::map<int, ColourTemplate> cache;
  if (const auto it = cache.find(id); it != cache.end()) return it->second;
  ColourTemplate t;
  const DibImagePtr bmp = LoadTemplateBitmap(id);
  if (bmp && !bmp->Empty() && bmp->BitsPerPixel() == 24) {
    t.width = bmp->Width();
    t.height = bmp->Height();
    std::map<std::uint32_t, std::vector<Point>> byColour;
    for (std::int32_t y = 0; y < t.height; ++y)
      for (std::int32_t x = 0; x < t.width; ++x) byColour[PixelAt(*bmp, x, y)].push_back({x, y});
    std::vector<std::pair<std::uint32_t, std::vector<Point>>> classes(byColour.begin(),
                                                                      byColour.end());
    std::stable_sort(classes.begin(), classes.end(), [](const auto& a, const auto& b) {
      return a.second.size() > b.second.size();
    });
    for (auto& [colour, points] : classes) {
      t.colours.push_back(colour);
      t.pixels.push_back(std::move(points));
    }
    // Three colours at least, the most common on two pixels or more: what tells a place.
    if (t.colours.size() >= 3 && t.pixels[0].size() >= 2) {
      const std::vector<Point>& common = t.pixels[0];
      t.same1 = common.front();
      t.same2 = *std::max_element(common.begin(), common.end(), [&](Point a, Point b) {
        return std::abs(a.x - t.same1.x) + std::abs(a.y - t.same1.y) <
               std::abs(b.x - t.same1.x) + std::abs(b.y - t.same1.y);
      });
      std::size_t far = 1;
      for (std::size_t k = 2; k < t.colours.size(); ++k)
        if (Distance(t.colours[k], t.colours[0]) > Distance(t.colours[far], t.colours[0])) far = k;
      t.other = t.pixels[far].front();
      t.usable = Distance(t.colours[far], t.colours[0]) >= kApartTemplate;
    }
  }
  return cache.emplace(id, std::move(t)).first->second;
}

// The pairs the template's colours make at (x, y) of capture (its top-left corner there), when
// the pixels there show its pattern of colours.
std::optional<std::vector<ColourPair>> PatternAt(const DibImage& capture, const ColourTemplate& t,
                                                 std::int32_t x, std::int32_t y) {
  std::vector<ColourPair> pairs;
  pairs.reserve(t.colours.size());
  for (std::size_t k = 0; k < t.colours.size(); ++k) {
    const std::vector<Point>& points = t.pixels[k];
    const std::uint32_t shown = PixelAt(capture, x + points[0].x, y + points[0].y);
    for (const Point p : points)
      if (Distance(PixelAt(capture, x + p.x, y + p.y), shown) > kSameSpread) return std::nullopt;
    for (const ColourPair& before : pairs)
      if (Distance(before.page, t.colours[k]) >= kApartTemplate &&
          Distance(before.screen, shown) < kApartShown)
        return std::nullopt;
    pairs.push_back({t.colours[k], shown});
  }
  return pairs;
}

}  // namespace

std::optional<ColourMap> FitScreenColours(std::span<const ColourPair> pairs,
                                          std::int32_t tolerance) {
  std::optional<ColourMap> best;
  std::int32_t bestError = 0;
  for (const ScreenCurve curve : {ScreenCurve::Srgb, ScreenCurve::Gamma22}) {
    std::optional<ColourMap> map = ColourMap::Fit(pairs, curve);
    if (!map) continue;
    const std::int32_t error = map->WorstError(pairs);
    if (error <= tolerance && (!best || error < bestError)) {
      best = std::move(map);
      bestError = error;
    }
  }
  return best;
}

std::optional<ColourMatch> FindAnchorAnyColours(const DibImage& capture, const Rect& area,
                                                std::span<const AnchorTemplate> anchors) {
  if (capture.Empty() || capture.BitsPerPixel() != 24) return std::nullopt;
  const std::int32_t ax1 = std::max(area.left, 0), ay1 = std::max(area.top, 0);
  const std::int32_t ax2 = std::min(area.right, capture.Width() - 1);
  const std::int32_t ay2 = std::min(area.bottom, capture.Height() - 1);
  for (const AnchorTemplate& a : anchors) {
    const ColourTemplate& t = TemplateOf(a.id);
    if (!t.usable) continue;
    // The template's top-left corner at every place where it lies wholly inside the area.
    for (std::int32_t y = ay1; y + t.height - 1 <= ay2; ++y)
      for (std::int32_t x = ax1; x + t.width - 1 <= ax2; ++x) {
        const std::uint32_t s1 = PixelAt(capture, x + t.same1.x, y + t.same1.y);
        if (Distance(s1, PixelAt(capture, x + t.same2.x, y + t.same2.y)) > kSameSpread) continue;
        if (Distance(s1, PixelAt(capture, x + t.other.x, y + t.other.y)) < kApartShown) continue;
        std::optional<std::vector<ColourPair>> pairs = PatternAt(capture, t, x, y);
        if (!pairs) continue;
        // The anchor's tolerance allows its pixels that much from their own colours; half of
        // it is left to what the map adds elsewhere.
        std::optional<ColourMap> map = FitScreenColours(*pairs, a.tolerance / 2);
        if (!map) continue;
        return ColourMatch{{x + t.width / 2, y + t.height / 2}, std::move(*pairs), std::move(*map)};
      }
  }
  return std::nullopt;
}

}  // namespace kelvora
