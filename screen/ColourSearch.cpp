// An anchor found by the pattern of its colours on a colour-managed screen, and the screen's
// colour map learned from it.
#include "screen/ColourSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "screen/Capture.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Two template pixels every place is first tested on: they must show alike (two pixels of one
// colour, the first of them its first pixel) or apart (the first pixels of two colours at least
// kApartTemplate apart). Each is a test PatternAt makes too.
struct Probe {
  Point a, b;
  bool alike = true;
};

// The probes a place is tested on before the whole pattern: enough to rule out nearly every
// place of a page (flat parts, edges, a scaled page's blocks), few enough to stay cheap.
constexpr std::size_t kMaxProbes = 6;

// An anchor template as colour classes: each of its colours with its pixels, the most common
// first; and the probes.
struct ColourTemplate {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint32_t> colours;
  std::vector<std::vector<Point>> pixels;  // of each colour
  // First the two pixels of the most common colour farthest apart, then that colour's first
  // pixel and the colour farthest from it; then each other colour's farthest pixels and its
  // first pixel against the colour before it farthest from it.
  std::vector<Probe> probes;
  bool usable = false;
};

// The pixel of points farthest from its first one.
Point Farthest(const std::vector<Point>& points) {
  const Point first = points.front();
  return *std::max_element(points.begin(), points.end(), [&](Point a, Point b) {
    return std::abs(a.x - first.x) + std::abs(a.y - first.y) <
           std::abs(b.x - first.x) + std::abs(b.y - first.y);
  });
}

void ChooseProbes(ColourTemplate& t) {
  const std::vector<Point>& common = t.pixels[0];
  t.probes.push_back({common.front(), Farthest(common), true});
  std::size_t far = 1;
  for (std::size_t k = 2; k < t.colours.size(); ++k)
    if (Distance(t.colours[k], t.colours[0]) > Distance(t.colours[far], t.colours[0])) far = k;
  t.usable = Distance(t.colours[far], t.colours[0]) >= kApartTemplate;
  t.probes.push_back({common.front(), t.pixels[far].front(), false});
  for (std::size_t k = 1; k < t.colours.size() && t.probes.size() < kMaxProbes; ++k) {
    if (t.pixels[k].size() >= 2) t.probes.push_back({t.pixels[k].front(), Farthest(t.pixels[k])});
    std::size_t apart = 0;
    for (std::size_t j = 1; j < k; ++j)
      if (Distance(t.colours[j], t.colours[k]) > Distance(t.colours[apart], t.colours[k]))
        apart = j;
    if (k != far && Distance(t.colours[apart], t.colours[k]) >= kApartTemplate &&
        t.probes.size() < kMaxProbes)
      t.probes.push_back({t.pixels[apart].front(), t.pixels[k].front(), false});
  }
}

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
    if (t.colours.size() >= 3 && t.pixels[0].size() >= 2) ChooseProbes(t);
  }
  return cache.emplace(id, std::move(t)).first->second;
}

// Whether the pixels at (x, y) of capture (the template's top-left corner there) show the
// template's pattern of colours; pairs: the pairs its colours make there (a buffer kept across
// places, so that a place ruled out costs no allocation).
bool PatternAt(const DibImage& capture, const ColourTemplate& t, std::int32_t x, std::int32_t y,
               std::vector<ColourPair>& pairs) {
  pairs.clear();
  for (std::size_t k = 0; k < t.colours.size(); ++k) {
    const std::vector<Point>& points = t.pixels[k];
    const std::uint32_t shown = PixelAt(capture, x + points[0].x, y + points[0].y);
    for (const Point p : points)
      if (Distance(PixelAt(capture, x + p.x, y + p.y), shown) > kSameSpread) return false;
    for (const ColourPair& before : pairs)
      if (Distance(before.page, t.colours[k]) >= kApartTemplate &&
          Distance(before.screen, shown) < kApartShown)
        return false;
    pairs.push_back({t.colours[k], shown});
  }
  return true;
}

}  // namespace

std::uint64_t AreaFingerprint(const DibImage& capture, const Rect& area) {
  if (capture.Empty() || capture.BitsPerPixel() != 24) return 0;
  const std::int32_t ax1 = std::max(area.left, 0), ay1 = std::max(area.top, 0);
  const std::int32_t ax2 = std::min(area.right, capture.Width() - 1);
  const std::int32_t ay2 = std::min(area.bottom, capture.Height() - 1);
  if (ax2 < ax1 || ay2 < ay1) return 0;
  // Four independent lanes of 64-bit words (a multiply and a rotation each), so that the
  // multiplications overlap; a row's last bytes as one more word, then the lanes mixed.
  constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full;
  const auto round = [](std::uint64_t lane, std::uint64_t word) {
    lane += word * kPrime2;
    return ((lane << 31) | (lane >> 33)) * kPrime1;
  };
  const auto word = [](const std::uint8_t* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  std::uint64_t lane[4] = {kPrime1, kPrime2, ~kPrime1, ~kPrime2};
  const std::size_t bytes = static_cast<std::size_t>(ax2 - ax1 + 1) * 3;
  for (std::int32_t y = ay1; y <= ay2; ++y) {
    const std::uint8_t* row = capture.TopRow(y) + 3 * ax1;
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
      for (int k = 0; k < 4; ++k) lane[k] = round(lane[k], word(row + i + 8 * k));
    std::uint64_t last = 0;
    for (std::size_t k = 0; i < bytes; ++i, ++k) {
      last = round(last, row[i] + (k << 8));
    }
    lane[0] = round(lane[0], last ^ static_cast<std::uint64_t>(y));
  }
  std::uint64_t h = bytes * kPrime1 + static_cast<std::uint64_t>(ay2 - ay1);
  for (const std::uint64_t l : lane) h = round(h ^ l, l);
  h ^= h >> 29;
  h *= kPrime2;
  return h ^ (h >> 32);
}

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

namespace {

// The template's top-left corner at every place of [ax1, ax2] x [ay1, ay2] where it lies wholly
// inside, in reading order; with probing, only those that pass the template's probes. Each is
// given to holds; the first for which it returns true is the answer.
template <typename Holds>
std::optional<Point> FirstPlace(const DibImage& capture, const ColourTemplate& t, std::int32_t ax1,
                                std::int32_t ay1, std::int32_t ax2, std::int32_t ay2, bool probing,
                                const Holds& holds) {
  const std::int32_t lastX = ax2 - t.width + 1;
  const std::size_t n = probing ? t.probes.size() : 0;
  // The rows under each probe's two pixels, from candidate ax1's.
  const std::uint8_t* rowA[kMaxProbes];
  const std::uint8_t* rowB[kMaxProbes];
  std::size_t first = 0;  // the probe a block is tested on first
  for (std::int32_t y = ay1; y + t.height - 1 <= ay2; ++y) {
    for (std::size_t i = 0; i < n; ++i) {
      const Probe& p = t.probes[i];
      rowA[i] = capture.TopRow(y + p.a.y) + 3 * (ax1 + p.a.x);
      rowB[i] = capture.TopRow(y + p.b.y) + 3 * (ax1 + p.b.x);
    }
    std::int32_t x = ax1;
#ifdef __SSE2__
    // Sixteen candidates at a time: 48 bytes hold their pixels under a probe's pixel,
    // blue-green-red 16 times. A byte mask from the absolute differences, then per pixel (bit
    // 3k of a 48-bit mask): alike when its three channels all are, apart when one is. The
    // blocks lie inside the rows, as x + 15 <= lastX puts every pixel read inside the area.
    if (probing) {
      const __m128i same = _mm_set1_epi8(kSameSpread);
      const __m128i near = _mm_set1_epi8(kApartShown - 1);
      const __m128i zero = _mm_setzero_si128();
      const auto load = [](const std::uint8_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      };
      // Bit i: byte i of a and b at most limit apart.
      const auto within = [&](const std::uint8_t* a, const std::uint8_t* b, __m128i limit) {
        const __m128i va = load(a), vb = load(b);
        const __m128i diff = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(diff, limit), zero))));
      };
      constexpr std::uint64_t kPixelStarts = 0x249249249249ull;
      for (; x + 15 <= lastX; x += 16) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x - ax1) * 3;
        std::uint64_t pass = kPixelStarts;
        // From the probe that ruled out the last block: a flat part of the page fails the
        // probes of colours apart, noise those of one colour (any order gives the same places).
        for (std::size_t j = 0; j < n && pass; ++j) {
          const std::size_t i = j == 0 ? first : j <= first ? j - 1 : j;
          const std::uint8_t* a = rowA[i] + at;
          const std::uint8_t* b = rowB[i] + at;
          const __m128i limit = t.probes[i].alike ? same : near;
          const std::uint64_t m = within(a, b, limit) | (within(a + 16, b + 16, limit) << 16) |
                                  (within(a + 32, b + 32, limit) << 32);
          const std::uint64_t all = m & (m >> 1) & (m >> 2);
          pass &= t.probes[i].alike ? all : ~all;
          if (!pass) first = i;
        }
        while (pass) {
          const std::int32_t k = __builtin_ctzll(pass) / 3;
          if (holds(x + k, y)) return Point{x + k, y};
          pass &= pass - 1;
        }
      }
    }
#endif
    for (; x <= lastX; ++x) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x - ax1) * 3;
      bool pass = true;
      for (std::size_t i = 0; i < n && pass; ++i) {
        const std::uint8_t* a = rowA[i] + at;
        const std::uint8_t* b = rowB[i] + at;
        const int d = Distance(Rgb(a[2], a[1], a[0]), Rgb(b[2], b[1], b[0]));
        pass = t.probes[i].alike ? d <= kSameSpread : d >= kApartShown;
      }
      if (pass && holds(x, y)) return Point{x, y};
    }
  }
  return std::nullopt;
}

std::optional<ColourMatch> Search(const DibImage& capture, const Rect& area,
                                  std::span<const AnchorTemplate> anchors, bool probing) {
  if (capture.Empty() || capture.BitsPerPixel() != 24) return std::nullopt;
  const std::int32_t ax1 = std::max(area.left, 0), ay1 = std::max(area.top, 0);
  const std::int32_t ax2 = std::min(area.right, capture.Width() - 1);
  const std::int32_t ay2 = std::min(area.bottom, capture.Height() - 1);
  for (const AnchorTemplate& a : anchors) {
    const ColourTemplate& t = TemplateOf(a.id);
    if (!t.usable) continue;
    std::optional<ColourMatch> match;
    std::vector<ColourPair> pairs;
    pairs.reserve(t.colours.size());
    const auto holds = [&](std::int32_t x, std::int32_t y) {
      if (!PatternAt(capture, t, x, y, pairs)) return false;
      // The anchor's tolerance allows its pixels that much from their own colours; half of
      // it is left to what the map adds elsewhere.
      std::optional<ColourMap> map = FitScreenColours(pairs, a.tolerance / 2);
      if (!map) return false;
      match = ColourMatch{{x + t.width / 2, y + t.height / 2}, pairs, std::move(*map)};
      return true;
    };
    if (FirstPlace(capture, t, ax1, ay1, ax2, ay2, probing, holds)) return match;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ColourMatch> FindAnchorAnyColours(const DibImage& capture, const Rect& area,
                                                std::span<const AnchorTemplate> anchors) {
  return Search(capture, area, anchors, true);
}

std::optional<ColourMatch> FindAnchorAnyColoursPlain(const DibImage& capture, const Rect& area,
                                                     std::span<const AnchorTemplate> anchors) {
  return Search(capture, area, anchors, false);
}

}  // namespace kelvora
