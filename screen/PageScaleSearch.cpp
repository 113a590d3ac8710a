// The anchor templates searched at the page scales, and the page's grid taken from the match.
#include "screen/PageScaleSearch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "screen/Capture.h"
#include "screen/ResampleTaps.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvora {

namespace {

// The first, coarse test compares only the pixels of a template drawn at the scale that lie
// inside a flat patch, which neither smoothing nor the grid's phase changes (its edges are left
// to the natural test), with this much more than the anchor's tolerance; a few of them, spread
// over it, first of all.
constexpr int kCoarseSlack = 20;
constexpr std::size_t kKeyPixels = 6;
// Of all its pixels, edges included, up to one in kEdgeShare may disagree.
constexpr int kEdgeShare = 5;
constexpr int kFlatRange = 8;
// Places whose natural pixels are looked at per anchor and scale, at most, and of them places
// whose grid is sought.
constexpr int kMaxLooks = 64;
constexpr int kMaxRefinements = 4;

struct ScaledTemplate {
  DibImagePtr natural;
  DibImagePtr scaled;       // drawn smoothed at the scale, its grid on the window's
  std::vector<Point> flat;  // every pixel inside a flat patch
  std::vector<Point> keys;  // a few of them, spread
  // The pixel every place is first tested on: inside a patch of the natural template's most
  // common colour, whose colour it has exactly at every scale, so that one sweep of the window
  // for that colour serves all the scales; and the flat pixel of the colour farthest from it,
  // which rules out the places inside a patch of the key's colour in the window.
  Point key;
  Point contrast;
  bool hasKey = false;
};

// Natural drawn at scale with bilinear filtering, the grids' corners together.
DibImagePtr DrawScaled(const DibImage& natural, double scale) {
  const std::int32_t nw = natural.Width(), nh = natural.Height();
  DibImagePtr out = MakePicture(static_cast<std::int32_t>(std::floor(nw * scale)),
                                static_cast<std::int32_t>(std::floor(nh * scale)));
  if (!out) return out;
  const auto tap = [scale](std::int32_t x, std::int32_t size, std::int32_t& a, std::int32_t& b) {
    const double u = (x + 0.5) / scale - 0.5;
    const double i = std::floor(u);
    a = std::clamp(static_cast<std::int32_t>(i), 0, size - 1);
    b = std::clamp(static_cast<std::int32_t>(i) + 1, 0, size - 1);
    return u - i;
  };
  for (std::int32_t y = 0; y < out->Height(); ++y) {
    std::int32_t ya, yb;
    const double fy = tap(y, nh, ya, yb);
    const std::uint8_t* ra = natural.TopRow(ya);
    const std::uint8_t* rb = natural.TopRow(yb);
    std::uint8_t* dst = out->TopRow(y);
    for (std::int32_t x = 0; x < out->Width(); ++x) {
      std::int32_t xa, xb;
      const double fx = tap(x, nw, xa, xb);
      for (int c = 0; c < 3; ++c) {
        const double top = ra[3 * xa + c] * (1 - fx) + ra[3 * xb + c] * fx;
        const double bottom = rb[3 * xa + c] * (1 - fx) + rb[3 * xb + c] * fx;
        dst[3 * x + c] = static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
      }
    }
  }
  return out;
}

// Pixels whose 3 x 3 neighbourhood is flat.
std::vector<Point> FlatPixels(const DibImage& t) {
  std::vector<Point> flat;
  for (std::int32_t y = 1; y + 1 < t.Height(); ++y)
    for (std::int32_t x = 1; x + 1 < t.Width(); ++x) {
      bool ok = true;
      const std::uint8_t* centre = t.TopRow(y) + 3 * x;
      for (int dy = -1; dy <= 1 && ok; ++dy)
        for (int dx = -1; dx <= 1 && ok; ++dx) {
          const std::uint8_t* p = t.TopRow(y + dy) + 3 * (x + dx);
          for (int c = 0; c < 3; ++c) ok = ok && std::abs(p[c] - centre[c]) <= kFlatRange / 2;
        }
      if (ok) flat.push_back({x, y});
    }
  return flat;
}

std::vector<Point> KeyPixels(const std::vector<Point>& flat) {
  std::vector<Point> keys;
  if (flat.size() < 2) return keys;
  for (std::size_t i = 0; i < kKeyPixels && i < flat.size(); ++i)
    keys.push_back(flat[i * (flat.size() - 1) / std::max<std::size_t>(kKeyPixels - 1, 1)]);
  return keys;
}

std::uint32_t ColourAt(const DibImage& t, Point p) {
  const std::uint8_t* q = t.TopRow(p.y) + 3 * p.x;
  return q[0] | (q[1] << 8) | (q[2] << 16);
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 24; shift += 8)
    d = std::max(
        d, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
  return d;
}

// The natural template's most common colour (the first of them in reading order on a tie).
std::uint32_t CommonColour(const DibImage& t) {
  std::map<std::uint32_t, int> counts;
  std::uint32_t best = 0;
  int most = 0;
  for (std::int32_t y = 0; y < t.Height(); ++y)
    for (std::int32_t x = 0; x < t.Width(); ++x) {
      const std::uint32_t c = ColourAt(t, {x, y});
      if (++counts[c] > most) {
        most = counts[c];
        best = c;
      }
    }
  return best;
}

// The key and contrast pixels of t (see ScaledTemplate): the key is the pixel nearest to the
// middle of the template whose 3 x 3 neighbourhood is all of exactly colour.
void ChooseKey(ScaledTemplate& t, std::uint32_t colour) {
  const DibImage& s = *t.scaled;
  std::int64_t nearest = -1;
  int farthest = -1;
  for (const Point& p : t.flat) {
    const int d = Distance(ColourAt(s, p), colour);
    if (d > farthest) {
      farthest = d;
      t.contrast = p;
    }
    bool all = true;
    for (std::int32_t dy = -1; dy <= 1 && all; ++dy)
      for (std::int32_t dx = -1; dx <= 1 && all; ++dx)
        all = ColourAt(s, {p.x + dx, p.y + dy}) == colour;
    if (!all) continue;
    const std::int64_t dx = 2 * p.x - s.Width(), dy = 2 * p.y - s.Height();
    if (nearest < 0 || dx * dx + dy * dy < nearest) {
      nearest = dx * dx + dy * dy;
      t.key = p;
      t.hasKey = true;
    }
  }
}

const ScaledTemplate& TemplateAt(int id, double scale) {
  static std::map<std::pair<int, std::int64_t>, ScaledTemplate> cache;
  const auto key = std::pair{id, std::llround(scale * 1000)};
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  ScaledTemplate t;
  t.natural = LoadTemplateBitmap(id);
  if (t.natural && !t.natural->Empty() && t.natural->BitsPerPixel() == 24) {
    t.scaled = DrawScaled(*t.natural, scale);
    if (t.scaled) t.flat = FlatPixels(*t.scaled);
    t.keys = KeyPixels(t.flat);
    if (t.scaled) ChooseKey(t, CommonColour(*t.natural));
  }
  return cache.emplace(key, std::move(t)).first->second;
}

// The pixels of the even rows of in (inside picture) within tolerance of colour (blue in the
// low byte), whose left neighbour is too, in reading order: the pixel test of the natural
// search's filter, sixteen pixels a step. A place whose key pixel and the pixels left of it and
// below both have the colour has the key pixel or the one below it among them.
void FindColourPairs(const DibImage& picture, const Rect& in, std::uint32_t colour, int tolerance,
                     std::vector<Point>& hits) {
  const std::uint8_t cb = colour & 0xff, cg = (colour >> 8) & 0xff, cr = (colour >> 16) & 0xff;
  const auto near = [&](const std::uint8_t* p) {
    return std::abs(p[0] - cb) <= tolerance && std::abs(p[1] - cg) <= tolerance &&
           std::abs(p[2] - cr) <= tolerance;
  };
#ifdef __SSE2__
  const std::uint8_t pattern[18] = {cb, cg, cr, cb, cg, cr, cb, cg, cr,
                                    cb, cg, cr, cb, cg, cr, cb, cg, cr};
  const __m128i limit = _mm_set1_epi8(static_cast<char>(std::clamp(tolerance, 0, 255)));
  __m128i lo[3], hi[3];
  for (int phase = 0; phase < 3; ++phase) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + phase));
    lo[phase] = _mm_subs_epu8(p, limit);
    hi[phase] = _mm_adds_epu8(p, limit);
  }
  const auto within = [](const std::uint8_t* at, __m128i l, __m128i h) -> std::uint64_t {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i clamped = _mm_max_epu8(_mm_min_epu8(v, h), l);
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(clamped, v)));
  };
  constexpr std::uint64_t kPixelStarts = 0x249249249249ull;
  constexpr int kLastPixel = 45;  // the bit of the sixteenth pixel
#endif
  for (std::int32_t y = in.top + (in.top & 1); y <= in.bottom; y += 2) {
    const std::uint8_t* row = picture.TopRow(y);
    std::int32_t x = in.left;
    bool left = false;  // whether the pixel left of x has the colour
#ifdef __SSE2__
    for (; x + 15 <= in.right; x += 16) {
      const std::uint8_t* at = row + static_cast<std::ptrdiff_t>(x) * 3;
      const std::uint64_t bytes = within(at, lo[0], hi[0]) | (within(at + 16, lo[1], hi[1]) << 16) |
                                  (within(at + 32, lo[2], hi[2]) << 32);
      const std::uint64_t pixels = bytes & (bytes >> 1) & (bytes >> 2) & kPixelStarts;
      std::uint64_t pass = pixels & ((pixels << 3) | (left ? 1u : 0u));
      left = (pixels >> kLastPixel) & 1;
      while (pass) {
        hits.push_back({x + __builtin_ctzll(pass) / 3, y});
        pass &= pass - 1;
      }
    }
#endif
    for (; x <= in.right; ++x) {
      const bool here = near(row + static_cast<std::ptrdiff_t>(x) * 3);
      if (here && left) hits.push_back({x, y});
      left = here;
    }
  }
}

bool Near(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
  return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
         std::abs(a[2] - b[2]) <= tolerance;
}

// How many pixels of t at (x, y) of picture differ beyond tolerance, counting up to limit.
int Disagreements(const DibImage& picture, const DibImage& t, std::int32_t x, std::int32_t y,
                  int tolerance, int limit) {
  int bad = 0;
  for (std::int32_t r = 0; r < t.Height(); ++r) {
    const std::uint8_t* p = picture.TopRow(y + r) + 3 * x;
    const std::uint8_t* q = t.TopRow(r);
    for (std::int32_t c = 0; c < t.Width(); ++c, p += 3, q += 3)
      if (!Near(p, q, tolerance) && ++bad > limit) return bad;
  }
  return bad;
}

std::int64_t Difference(const DibImage& a, const DibImage& b, std::int32_t x, std::int32_t y) {
  std::int64_t sum = 0;
  for (std::int32_t r = 0; r < b.Height(); ++r) {
    const std::uint8_t* p = a.TopRow(y + r) + 3 * x;
    const std::uint8_t* q = b.TopRow(r);
    for (std::int32_t i = 0; i < 3 * b.Width(); ++i) sum += std::abs(p[i] - q[i]);
  }
  return sum;
}

// The natural pixels of the window read on grids a fraction of a pixel apart, each as
// ResampleToNatural gives it, compared with the natural template only as far as the comparison
// needs: the grid search tries hundreds of grids at a place, most of which fail at one of their
// first pixels, and the grids of one column phase share the rows resampled across.
class GridProbe {
 public:
  GridProbe(const DibImage& capture, const DibImage& natural, double scale)
      : capture_(capture), natural_(natural), scale_(scale) {}

  // The taps of the template's natural pixels along one axis, its first natural pixel's left (or
  // top) edge at window position at, as the resampling of the natural rectangle round(at /
  // scale) onwards places them.
  AxisTaps Axis(double at, bool smoothed, bool columns) const {
    const auto first = static_cast<std::int32_t>(std::round(at / scale_));
    const std::int32_t count = columns ? natural_.Width() : natural_.Height();
    return MakeAxisTaps(first, first + count - 1, scale_, at - first * scale_, smoothed);
  }

  // The columns of the grids compared next; forgets the rows resampled across.
  void SetColumns(AxisTaps xs, bool smoothed) {
    xs_ = std::move(xs);
    smoothed_ = smoothed;
    const std::int32_t sw = capture_.Width();
    col_.clear();
    for (const std::int32_t f : xs_.first)
      for (int k = 0; k < (smoothed ? kResampleTaps : 1); ++k)
        col_.push_back(3 * std::clamp(f + k, 0, sw - 1));
    std::fill(ready_.begin(), ready_.end(), false);
  }

  // The pixels of the natural picture at the columns set and rows ys that differ from the
  // template's beyond tolerance, counting up to limit + 1; sum, the absolute differences of all
  // channels, when there are no more than limit.
  int Disagreements(const AxisTaps& ys, int tolerance, int limit, std::int64_t& sum) {
    const std::int32_t w = natural_.Width(), h = natural_.Height(), sh = capture_.Height();
    int bad = 0;
    sum = 0;
    std::array<std::uint8_t, 3> v;
    for (std::int32_t m = 0; m < h; ++m) {
      const std::uint8_t* q = natural_.TopRow(m);
      const std::uint8_t* src = nullptr;
      const float* across[kResampleTaps];
      const TapWeights* wt = nullptr;
      if (!smoothed_) {
        src = capture_.TopRow(std::clamp(ys.first[static_cast<std::size_t>(m)], 0, sh - 1));
      } else {
        if (m == 0) Cover(ys.first.front(), ys.first.back() + kResampleTaps - 1);
        wt = &ys.weights[static_cast<std::size_t>(m)];
        for (int k = 0; k < kResampleTaps; ++k)
          across[k] = Across(ys.first[static_cast<std::size_t>(m)] + k);
      }
      for (std::int32_t n = 0; n < w; ++n, q += 3) {
        if (!smoothed_) {
          const std::uint8_t* p = src + col_[static_cast<std::size_t>(n)];
          v = {p[0], p[1], p[2]};
        } else {
          for (std::size_t c = 0; c < 3; ++c) {
            float a = 0;
            for (std::size_t k = 0; k < kResampleTaps; ++k)
              a += (*wt)[k] * across[k][3 * static_cast<std::size_t>(n) + c];
            v[c] = ResampledByte(a);
          }
        }
        if (std::abs(v[0] - q[0]) > tolerance || std::abs(v[1] - q[1]) > tolerance ||
            std::abs(v[2] - q[2]) > tolerance) {
          if (++bad > limit) return bad;
        }
        sum += std::abs(v[0] - q[0]) + std::abs(v[1] - q[1]) + std::abs(v[2] - q[2]);
      }
    }
    return bad;
  }

 private:
  // Makes room for window rows from..to resampled across, keeping the rows ready when they fit.
  void Cover(std::int32_t from, std::int32_t to) {
    const std::int32_t end = rowBase_ + static_cast<std::int32_t>(ready_.size());
    if (!ready_.empty() && from >= rowBase_ && to < end) return;
    // A span around them that every grid of a place fits in, rows of a page's height and more.
    const std::int32_t margin = 8;
    rowBase_ = from - margin;
    const auto rows = static_cast<std::size_t>(
        std::max(to - rowBase_ + 1, static_cast<std::int32_t>(natural_.Height() * scale_)) +
        2 * margin);
    ready_.assign(rows, false);
    rows_.resize(rows * 3 * static_cast<std::size_t>(natural_.Width()));
  }

  // Window row y (clamped to the capture) resampled across to the natural columns set; inside
  // the rows covered.
  const float* Across(std::int32_t y) {
    const std::size_t stride = 3 * static_cast<std::size_t>(natural_.Width());
    const std::size_t i = static_cast<std::size_t>(y - rowBase_);
    float* dst = &rows_[i * stride];
    if (ready_[i]) return dst;
    ready_[i] = true;
    const std::uint8_t* src = capture_.TopRow(std::clamp(y, 0, capture_.Height() - 1));
    ResampleAcross(src, xs_.weights.data(), col_.data(), static_cast<std::size_t>(natural_.Width()),
                   dst);
    return dst;
  }

  const DibImage& capture_;
  const DibImage& natural_;
  double scale_;
  AxisTaps xs_;
  bool smoothed_ = false;
  std::vector<std::int32_t> col_;
  std::int32_t rowBase_ = 0;
  std::vector<bool> ready_;
  std::vector<float> rows_;
};

// The page's grid from a coarse match of t at window pixel (x, y): the grid phase and filter
// whose natural pixels there match the anchor at its tolerance, the closest of them.
enum class Fit { Far, NoGrid, Found };

Fit Refine(const DibImage& capture, const ScaledTemplate& t, double scale, std::int32_t x,
           std::int32_t y, std::int32_t tolerance, PageScale& page, Point& match) {
  const DibImage& s = *t.scaled;
  // The whole-pixel place nearest to the template as drawn.
  std::int64_t best = -1;
  std::int32_t bx = x, by = y;
  for (std::int32_t dy = -1; dy <= 1; ++dy)
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      const std::int32_t px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px + s.Width() > capture.Width() ||
          py + s.Height() > capture.Height())
        continue;
      const std::int64_t d = Difference(capture, s, px, py);
      if (best < 0 || d < best) {
        best = d;
        bx = px;
        by = py;
      }
    }
  const DibImage& n = *t.natural;
  GridProbe probe(capture, n, scale);
  std::int64_t sum = 0;
  // A quick look first, on whole-pixel grids only: a place where the page is drawn at another
  // scale, or another picture that shares the anchor's flat parts, resamples to something far
  // from the anchor.
  bool near = false;
  const int loose = n.Width() * n.Height() / 10;
  for (const bool smoothed : {false, true}) {
    AxisTaps rows[3];
    for (int dy = -1; dy <= 1; ++dy) rows[dy + 1] = probe.Axis(by + dy, smoothed, false);
    for (int dx = -1; dx <= 1 && !near; ++dx) {
      probe.SetColumns(probe.Axis(bx + dx, smoothed, true), smoothed);
      for (int dy = -1; dy <= 1 && !near; ++dy)
        near = probe.Disagreements(rows[dy + 1], tolerance + kCoarseSlack, loose, sum) <= loose;
    }
  }
  if (!near) return Fit::Far;
  // The natural grid may lie between window pixels, and the whole-pixel place may be one off.
  // A pixelated page matches exactly over a range of grids: the middle of that range is the
  // grid it was drawn on.
  // Eighth pixels each way: a pixelated page matches over grids up to a natural pixel wide,
  // which must lie whole in the search for its middle to be the page's.
  const int kSteps = std::max(14, static_cast<int>(std::ceil(8 * (scale / 2 + 1))) + 1);
  std::int64_t bestNatural = -1;
  bool bestSmoothed = false;
  std::vector<std::pair<int, int>> ties;
  std::vector<AxisTaps> rows(2 * kSteps + 1);
  for (const bool smoothed : {false, true}) {
    // The anchor's top-left corner at (bx + sx / 8, by + sy / 8).
    for (int sy = -kSteps; sy <= kSteps; ++sy)
      rows[static_cast<std::size_t>(sy + kSteps)] = probe.Axis(by + sy / 8.0, smoothed, false);
    for (int sx = -kSteps; sx <= kSteps; ++sx) {
      probe.SetColumns(probe.Axis(bx + sx / 8.0, smoothed, true), smoothed);
      for (int sy = -kSteps; sy <= kSteps; ++sy) {
        if (probe.Disagreements(rows[static_cast<std::size_t>(sy + kSteps)], tolerance, 0, sum) > 0)
          continue;
        const std::int64_t d = sum;
        if (bestNatural >= 0 && d > bestNatural) continue;
        if (bestNatural < 0 || d < bestNatural) ties.clear();
        bestNatural = d;
        bestSmoothed = smoothed;
        ties.push_back({sx, sy});
      }
    }
  }
  if (bestNatural < 0) return Fit::NoGrid;
  // The middle of the range in each direction (a range of grids includes its start, not its
  // end: half a step more).
  std::vector<int> xs, ys;
  for (const auto& [sx, sy] : ties) {
    xs.push_back(sx);
    ys.push_back(sy);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  const double half = ties.size() > 1 ? 0.0625 : 0.0;
  double wx = bx + (xs.front() + xs.back()) / 16.0 + (xs.front() < xs.back() ? half : 0);
  double wy = by + (ys.front() + ys.back()) / 16.0 + (ys.front() < ys.back() ? half : 0);
  if (bestSmoothed) {
    // A smoothed page's grid lies where its natural pixels read closest to the anchor, which
    // eighth pixels reach only at scales whose multiples are eighths (not 1.2 or 60 / 34):
    // the last sixteenth is looked at in eightieths.
    constexpr int kFine = 5;
    const double x0 = wx, y0 = wy;
    std::vector<AxisTaps> fine(2 * kFine + 1);
    for (int fy = -kFine; fy <= kFine; ++fy)
      fine[static_cast<std::size_t>(fy + kFine)] = probe.Axis(y0 + fy / 80.0, true, false);
    // In the order the grids were looked at before (rows, then columns), the first of equals
    // kept.
    std::vector<std::int64_t> at(static_cast<std::size_t>((2 * kFine + 1) * (2 * kFine + 1)), -1);
    for (int fx = -kFine; fx <= kFine; ++fx) {
      probe.SetColumns(probe.Axis(x0 + fx / 80.0, true, true), true);
      for (int fy = -kFine; fy <= kFine; ++fy)
        if (probe.Disagreements(fine[static_cast<std::size_t>(fy + kFine)], tolerance, 0, sum) == 0)
          at[static_cast<std::size_t>((fy + kFine) * (2 * kFine + 1) + fx + kFine)] = sum;
    }
    for (int fy = -kFine; fy <= kFine; ++fy)
      for (int fx = -kFine; fx <= kFine; ++fx) {
        const std::int64_t d =
            at[static_cast<std::size_t>((fy + kFine) * (2 * kFine + 1) + fx + kFine)];
        if (d < 0 || d >= bestNatural) continue;
        bestNatural = d;
        wx = x0 + fx / 80.0;
        wy = y0 + fy / 80.0;
      }
  }
  const auto tx = static_cast<std::int32_t>(std::round(wx / scale));
  const auto ty = static_cast<std::int32_t>(std::round(wy / scale));
  page = PageScale{scale, wx - tx * scale, wy - ty * scale, bestSmoothed};
  match = {tx + n.Width() / 2, ty + n.Height() / 2};
  return Fit::Found;
}

// Firefox keeps a whole number n of its 60 units per CSS pixel in a screen pixel: on a screen of
// scale s it draws a page at 60 / n, n the nearest whole number to 60 / s (60 / 34 at 175 %,
// 60 / 27 at 225 %, 60 / 22 at 275 %); s itself where that is s.
double AppUnitScale(double s) {
  return 60.0 / std::round(60.0 / s);
}

// How much better the zoomed page's scale must hold along the strips than a screen's to be
// taken for it.
constexpr double kZoomedMargin = 0.6;

// The scales a browser draws a page at that the anchor cannot tell from s, the scale it was
// fitted at: Firefox's scale on a screen at s, and the other page scales (and Firefox's at
// them) within 12 % of s (a page zoomed to 80 % on a screen at 150 % is drawn at 1.2, 4 % from
// 1.25; 2.75 and 3 lie 9 % apart, which 19 natural pixels of a pixelated anchor do not show).
std::vector<double> NearScales(double s) {
  std::vector<double> near;
  const auto add = [&](double v) {
    if (std::fabs(v - s) > 1e-9 && std::max(v, s) / std::min(v, s) <= 1.12 &&
        std::none_of(near.begin(), near.end(), [v](double u) { return std::fabs(u - v) < 1e-9; }))
      near.push_back(v);
  };
  add(AppUnitScale(s));
  for (const double other : kPageScales) {
    add(other);
    add(AppUnitScale(other));
  }
  return near;
}

// How far the window's pixels along two strips through the anchor, as far as the window and
// kStripReach go, lie from the natural pixels read at page drawn again at it, per window pixel:
// a scale close to the page's fits the small anchor, then drifts away from it.
constexpr std::int32_t kStripReach = 320, kStripHalf = 12;

double RedrawError(const DibImage& capture, const PageScale& page, Point match) {
  const Point last = page.NaturalEnd({capture.Width() - 1, capture.Height() - 1});
  const std::int32_t first =
      static_cast<std::int32_t>(std::ceil(-std::min(page.baseX, page.baseY) / page.scale)) + 1;
  const Rect strips[] = {
      {match.x - kStripReach, match.y - kStripHalf, match.x + kStripReach, match.y + kStripHalf},
      {match.x - kStripHalf, match.y - kStripReach, match.x + kStripHalf, match.y + kStripReach}};
  DibImagePtr patch;
  double sum = 0;
  std::int64_t count = 0;
  for (const Rect& strip : strips) {
    const Rect r{std::max(strip.left, first), std::max(strip.top, first),
                 std::min(strip.right, last.x), std::min(strip.bottom, last.y)};
    if (r.right - r.left < 4 || r.bottom - r.top < 4) continue;
    ResampleToNatural(capture, {}, page, r, patch);
    if (!patch) continue;
    // The window pixels whose centres lie a natural pixel inside the strip's edges.
    const Rect in = page.CentresIn({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    const auto natural = [&](double v, double base) { return (v + 0.5 - base) / page.scale; };
    for (std::int32_t y = in.top; y <= in.bottom; ++y) {
      const std::uint8_t* row = capture.TopRow(y);
      const double v = natural(y, page.baseY) - r.top;
      for (std::int32_t x = in.left; x <= in.right; ++x) {
        const double u = natural(x, page.baseX) - r.left;
        const std::uint8_t* shown = row + 3 * x;
        for (int c = 0; c < 3; ++c) {
          double drawn;
          if (!page.smoothed) {
            drawn =
                patch->TopRow(static_cast<std::int32_t>(v))[3 * static_cast<std::int32_t>(u) + c];
          } else {
            const double fu = u - 0.5, fv = v - 0.5;
            const auto iu = static_cast<std::int32_t>(std::floor(fu));
            const auto iv = static_cast<std::int32_t>(std::floor(fv));
            const double au = fu - iu, av = fv - iv;
            const auto at = [&](std::int32_t i, std::int32_t j) {
              i = std::clamp(i, 0, patch->Width() - 1);
              j = std::clamp(j, 0, patch->Height() - 1);
              return static_cast<double>(patch->TopRow(j)[3 * i + c]);
            };
            drawn = (at(iu, iv) * (1 - au) + at(iu + 1, iv) * au) * (1 - av) +
                    (at(iu, iv + 1) * (1 - au) + at(iu + 1, iv + 1) * au) * av;
          }
          sum += std::abs(drawn - shown[c]);
        }
        ++count;
      }
    }
  }
  return count ? sum / static_cast<double>(count) : 0.0;
}

}  // namespace

bool FindScaledAnchor(const DibImage& capture, const Rect& area,
                      std::span<const AnchorTemplate> anchors, PageScale& page,
                      Point& naturalMatch) {
  if (capture.Empty() || capture.BitsPerPixel() != 24) return false;
  const Rect in{std::max(area.left, 0), std::max(area.top, 0),
                std::min(area.right, capture.Width() - 1),
                std::min(area.bottom, capture.Height() - 1)};
  std::vector<std::pair<Point, double>> refined;  // places tried, with their scale
  // The window's pixels of each key colour and tolerance, swept once for every scale.
  struct Sweep {
    std::uint32_t colour;
    int tolerance;
    std::vector<Point> hits;
  };
  std::vector<Sweep> sweeps;
  const auto pixelsOf = [&](std::uint32_t colour, int tolerance) -> const std::vector<Point>& {
    for (const Sweep& w : sweeps)
      if (w.colour == colour && w.tolerance == tolerance) return w.hits;
    sweeps.push_back({colour, tolerance, {}});
    FindColourPairs(capture, in, colour, tolerance, sweeps.back().hits);
    return sweeps.back().hits;
  };
  for (const double scale : kPageScales) {
    for (const AnchorTemplate& a : anchors) {
      const ScaledTemplate& t = TemplateAt(a.id, scale);
      if (!t.scaled || t.keys.empty()) continue;
      const DibImage& s = *t.scaled;
      const int coarse = a.tolerance + kCoarseSlack;
      const int allowed = s.Width() * s.Height() / kEdgeShare;
      const std::int32_t lastX = in.right - s.Width() + 1, lastY = in.bottom - s.Height() + 1;
      if (lastX < in.left || lastY < in.top) continue;
      int looks = 0, refinements = 0;
      const auto agrees = [&](std::int32_t x, std::int32_t y, const std::vector<Point>& pixels,
                              int tolerance) {
        for (const Point& k : pixels)
          if (!Near(capture.TopRow(y + k.y) + 3 * (x + k.x), s.TopRow(k.y) + 3 * k.x, tolerance))
            return false;
        return true;
      };
      // Whether the place at (x, y) is the anchor's, page and naturalMatch set; enough when no
      // further place of this anchor at this scale is looked at.
      bool enough = false;
      const auto found = [&](std::int32_t x, std::int32_t y) {
        if (!agrees(x, y, t.keys, a.tolerance) || !agrees(x, y, t.flat, coarse) ||
            Disagreements(capture, s, x, y, coarse, allowed) > allowed)
          return false;
        // The natural test looked up to two pixels around a place already.
        if (std::any_of(refined.begin(), refined.end(), [&](const auto& r) {
              return r.second == scale && std::abs(r.first.x - x) <= 2 &&
                     std::abs(r.first.y - y) <= 2;
            }))
          return false;
        const Fit fit = Refine(capture, t, scale, x, y, a.tolerance, page, naturalMatch);
        if (fit == Fit::Found) {
          // The anchor is too small to tell the scale from one a browser draws close to it:
          // the one whose grid holds across the window is the page's.
          double error = -1;  // of the fit kept, measured when a near scale fits too
          for (const double near : NearScales(scale)) {
            PageScale other;
            Point otherMatch;
            const ScaledTemplate& u = TemplateAt(a.id, near);
            if (!u.scaled ||
                Refine(capture, u, near, x, y, a.tolerance, other, otherMatch) != Fit::Found)
              continue;
            if (error < 0) error = RedrawError(capture, page, naturalMatch);
            const double otherError = RedrawError(capture, other, otherMatch);
            // A page at 100 % is drawn at a screen's scale: the zoomed page's scale (1.2) is
            // taken over a screen's (1.25) only where its grid holds clearly better. A browser's
            // own drawing is not the redrawn grid to the pixel (Chromium at 125 %, pixelated,
            // held a little better at 1.2).
            const double bias = near == kZoomedPageScale         ? kZoomedMargin
                                : page.scale == kZoomedPageScale ? 1 / kZoomedMargin
                                                                 : 1.0;
            if (otherError < error * bias) {
              page = other;
              naturalMatch = otherMatch;
              error = otherError;
            }
          }
          return true;
        }
        refined.push_back({{x, y}, scale});
        enough = ++looks >= kMaxLooks || (fit == Fit::NoGrid && ++refinements >= kMaxRefinements);
        return false;
      };
      if (t.hasKey) {
        // Only the places whose key pixel, or the one below it, is among the pairs swept, in
        // reading order: of the pairs of each swept row, first the places whose key lies above
        // the row, then those whose key lies on it.
        const Point key = t.key, far = t.contrast;
        const std::uint8_t* farColour = s.TopRow(far.y) + 3 * far.x;
        const std::vector<Point>& hits = pixelsOf(ColourAt(s, key), a.tolerance);
        for (std::size_t i = 0; i < hits.size() && !enough;) {
          std::size_t j = i;
          while (j < hits.size() && hits[j].y == hits[i].y) ++j;
          for (const std::int32_t below : {1, 0}) {
            for (std::size_t h = i; h < j && !enough; ++h) {
              const std::int32_t x = hits[h].x - key.x, y = hits[h].y - key.y - below;
              if (x < in.left || y < in.top || x > lastX || y > lastY) continue;
              if (!Near(capture.TopRow(y + far.y) + 3 * (x + far.x), farColour, coarse)) continue;
              if (found(x, y)) return true;
            }
          }
          i = j;
        }
        continue;
      }
      for (std::int32_t y = in.top; y <= lastY && !enough; ++y)
        for (std::int32_t x = in.left; x <= lastX && !enough; ++x)
          if (found(x, y)) return true;
    }
  }
  return false;
}

namespace {
std::atomic<bool> seekScaledPages{true};
}  // namespace

void SeekScaledPages(bool on) {
  seekScaledPages.store(on, std::memory_order_relaxed);
}

bool SeekingScaledPages() {
  return seekScaledPages.load(std::memory_order_relaxed);
}

}  // namespace kelvora
