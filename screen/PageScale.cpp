// The mapping between a scaled page's natural pixels and the window's, and the resampling of
// the window's pixels to the natural size.
#include "screen/PageScale.h"

#include "screen/ResampleTaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kelvora {

namespace {

constexpr int kTaps = kResampleTaps;

std::int32_t Floor(double v) {
  return static_cast<std::int32_t>(std::floor(v));
}
std::int32_t Ceil(double v) {
  return static_cast<std::int32_t>(std::ceil(v));
}

// The weight of natural pixel m in window pixel x of a smoothed page (bilinear between the
// natural pixels around the window pixel's centre), natural pixel n's centre at window
// position xc = base + (n + 0.5) scale - 0.5 and x - xc = d.
double BilinearWeight(double d, std::int32_t mMinusN, double scale) {
  const double u = d / scale;  // the window pixel's natural position, relative to n
  const double i = std::floor(u);
  const double f = u - i;
  if (mMinusN == static_cast<std::int32_t>(i)) return 1 - f;
  if (mMinusN == static_cast<std::int32_t>(i) + 1) return f;
  return 0;
}

// Solves a x = b (n x n, small) by elimination with pivoting; false when singular.
template <std::size_t N>
bool Solve(std::array<std::array<double, N + 1>, N>& m, std::array<double, N>& x) {
  for (std::size_t c = 0; c < N; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < N; ++r)
      if (std::abs(m[r][c]) > std::abs(m[p][c])) p = r;
    std::swap(m[c], m[p]);
    if (std::abs(m[c][c]) < 1e-12) return false;
    for (std::size_t r = 0; r < N; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (std::size_t k = c; k <= N; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (std::size_t i = 0; i < N; ++i) x[i] = m[i][N] / m[i][i];
  return true;
}

using Weights = TapWeights;

// The weights of window pixels round(xc) - 2 .. round(xc) + 2 that give back natural pixel n
// of a smoothed page, with phase = xc - round(xc): the least-squares inverse of the bilinear
// filter over those pixels (a scale above 1 draws each natural pixel on more than one window
// pixel, so a few of them determine it).
Weights SmoothedWeights(double scale, double phase) {
  static std::map<std::pair<std::int64_t, std::int64_t>, Weights> cache;
  const auto key = std::pair{std::llround(scale * 4096), std::llround(phase * 4096)};
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  // Natural pixels the taps reach, relative to n.
  const std::int32_t reach = static_cast<std::int32_t>(std::ceil(kTaps / scale)) + 2;
  std::array<std::array<double, kTaps + 1>, kTaps> normal{};
  for (std::int32_t m = -reach; m <= reach; ++m) {
    std::array<double, kTaps> row;
    for (int k = 0; k < kTaps; ++k)
      row[static_cast<std::size_t>(k)] = BilinearWeight(k - kTaps / 2 - phase, m, scale);
    for (std::size_t i = 0; i < kTaps; ++i) {
      for (std::size_t j = 0; j < kTaps; ++j) normal[i][j] += row[i] * row[j];
      if (m == 0) normal[i][kTaps] += row[i];
    }
  }
  for (std::size_t i = 0; i < kTaps; ++i) normal[i][i] += 1e-6;  // keeps it well posed
  std::array<double, kTaps> x{};
  Weights w{};
  if (Solve<kTaps>(normal, x)) {
    for (std::size_t i = 0; i < kTaps; ++i) w[i] = static_cast<float>(x[i]);
  } else {
    w[kTaps / 2] = 1;
  }
  cache.emplace(key, w);
  return w;
}

}  // namespace

AxisTaps MakeAxisTaps(std::int32_t from, std::int32_t to, double scale, double base,
                      bool smoothed) {
  AxisTaps a;
  const std::size_t n = to >= from ? static_cast<std::size_t>(to - from + 1) : 0;
  a.first.reserve(n);
  if (smoothed) a.weights.reserve(n);
  for (std::int32_t i = from; i <= to; ++i) {
    if (!smoothed) {
      // The window pixel under the natural pixel's centre.
      a.first.push_back(Floor(base + (i + 0.5) * scale));
      continue;
    }
    const double xc = base + (i + 0.5) * scale - 0.5;
    const double centre = std::round(xc);
    a.first.push_back(static_cast<std::int32_t>(centre) - kTaps / 2);
    a.weights.push_back(SmoothedWeights(scale, xc - centre));
  }
  return a;
}

Rect PageScale::CentresIn(const Rect& r) const {
  return {Ceil(baseX + r.left * scale - 0.5), Ceil(baseY + r.top * scale - 0.5),
          Ceil(baseX + (r.right + 1) * scale - 0.5) - 1,
          Ceil(baseY + (r.bottom + 1) * scale - 0.5) - 1};
}

Rect PageScale::ClicksIn(const Rect& r) const {
  // Corner x / scale (from the base) in [left, right + 0.5) keeps all three inside; the centre
  // then lies below right + 1 as a scale is at least 1. Two natural pixels more inside each
  // edge where the rectangle allows: the grid is found only to within a fraction of a pixel (a
  // pixelated anchor matches over a range of grids), and a browser may take the pointer to the
  // page up to a page pixel away from where it draws it (Chromium at 175 %: 1.4-1.6 window
  // pixels to the right). Less where the rectangle is too small for that.
  if (!Scaled()) return r;
  for (const double margin : {2 * scale, scale + 0.5, 0.5, 0.0}) {
    const Rect in{Ceil(baseX + r.left * scale + margin), Ceil(baseY + r.top * scale + margin),
                  Ceil(baseX + (r.right + 0.5) * scale - margin) - 1,
                  Ceil(baseY + (r.bottom + 0.5) * scale - margin) - 1};
    if (in.right >= in.left && in.bottom >= in.top) return in;
  }
  return CentresIn(r);
}

Rect PageScale::Covering(const Rect& r) const {
  return {Floor(baseX + r.left * scale), Floor(baseY + r.top * scale),
          Ceil(baseX + (r.right + 1) * scale) - 1, Ceil(baseY + (r.bottom + 1) * scale) - 1};
}

Rect PageScale::NaturalIn(const Rect& r) const {
  if (!Scaled()) return r;
  // Natural pixel n's centre lies at window position base + (n + 0.5) scale.
  const auto first = [this](double v, double base) {
    return std::max(Ceil((v - base) / scale - 0.5), 0);
  };
  const auto last = [this](double v, double base) {
    return std::max(Ceil((v + 1 - base) / scale - 0.5) - 1, -1);
  };
  return {first(r.left, baseX), first(r.top, baseY), last(r.right, baseX), last(r.bottom, baseY)};
}

Point PageScale::NaturalEnd(Point windowEnd) const {
  return {Floor((windowEnd.x + 1 - baseX) / scale) - 1,
          Floor((windowEnd.y + 1 - baseY) / scale) - 1};
}

struct Resampler::Taps {
  PageScale page;
  Rect natural{0, 0, -1, -1};
  AxisTaps xs, ys;
  // Scratch of the last resample, kept for the next: byte offsets of the columns read, and the
  // window rows resampled across.
  mutable std::vector<std::int32_t> col;
  mutable std::vector<float> across;
};

Resampler::Resampler() : taps_(std::make_unique<Taps>()) {}
Resampler::~Resampler() = default;
Resampler::Resampler(Resampler&&) noexcept = default;
Resampler& Resampler::operator=(Resampler&&) noexcept = default;

void Resampler::Prepare(const PageScale& page, const Rect& natural) {
  if (!taps_) taps_ = std::make_unique<Taps>();
  Taps& t = *taps_;
  if (t.page == page && t.natural == natural && !t.xs.first.empty()) return;
  t.page = page;
  t.natural = natural;
  t.xs = MakeAxisTaps(natural.left, natural.right, page.scale, page.baseX, page.smoothed);
  t.ys = MakeAxisTaps(natural.top, natural.bottom, page.scale, page.baseY, page.smoothed);
}

void Resampler::Resample(const DibImage& scaled, Point scaledOrigin, const Rect& part,
                         DibImage& out) const {
  if (!taps_ || taps_->xs.first.empty() || taps_->ys.first.empty()) return;
  const Taps& t = *taps_;
  const Rect r{std::max(part.left, t.natural.left), std::max(part.top, t.natural.top),
               std::min(part.right, t.natural.right), std::min(part.bottom, t.natural.bottom)};
  const std::int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  if (w <= 0 || h <= 0 || scaled.Empty() || scaled.BitsPerPixel() != 24) return;
  const std::size_t x0 = static_cast<std::size_t>(r.left - t.natural.left);
  const std::size_t y0 = static_cast<std::size_t>(r.top - t.natural.top);
  const std::int32_t sw = scaled.Width(), sh = scaled.Height();
  const int count = t.page.smoothed ? kTaps : 1;
  std::vector<std::int32_t>& col = t.col;
  col.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(count));
  for (std::int32_t n = 0; n < w; ++n)
    for (int k = 0; k < count; ++k)
      col[static_cast<std::size_t>(n * count + k)] =
          3 *
          std::clamp(t.xs.first[x0 + static_cast<std::size_t>(n)] + k - scaledOrigin.x, 0, sw - 1);
  const std::size_t outX = 3 * x0;
  if (!t.page.smoothed) {
    // Pixelated: the window pixel under each natural centre, as it is.
    for (std::int32_t m = 0; m < h; ++m) {
      const std::int32_t sy =
          std::clamp(t.ys.first[y0 + static_cast<std::size_t>(m)] - scaledOrigin.y, 0, sh - 1);
      const std::uint8_t* src = scaled.TopRow(sy);
      std::uint8_t* dst = out.TopRow(static_cast<std::int32_t>(y0) + m) + outX;
      for (std::int32_t n = 0; n < w; ++n, dst += 3) {
        const std::uint8_t* p = src + col[static_cast<std::size_t>(n)];
        dst[0] = p[0];
        dst[1] = p[1];
        dst[2] = p[2];
      }
    }
    return;
  }
  // The window rows the natural rows read, relative to scaled (clamped to it when read).
  const std::int32_t rowFrom = t.ys.first[y0] - scaledOrigin.y;
  const std::int32_t rowTo =
      t.ys.first[y0 + static_cast<std::size_t>(h) - 1] + kTaps - 1 - scaledOrigin.y;
  const std::int32_t rows = rowTo - rowFrom + 1;
  const std::size_t stride = static_cast<std::size_t>(w) * 3;
  std::vector<float>& across = t.across;
  if (across.size() < static_cast<std::size_t>(rows) * stride)
    across.resize(static_cast<std::size_t>(rows) * stride);
  // First pass: each of those rows resampled across to the natural columns.
  for (std::int32_t q = 0; q < rows; ++q) {
    const std::uint8_t* src = scaled.TopRow(std::clamp(rowFrom + q, 0, sh - 1));
    float* dst = &across[static_cast<std::size_t>(q) * stride];
    ResampleAcross(src, &t.xs.weights[x0], col.data(), static_cast<std::size_t>(w), dst);
  }
  // Second pass: down the columns.
  for (std::int32_t m = 0; m < h; ++m) {
    const Weights& wt = t.ys.weights[y0 + static_cast<std::size_t>(m)];
    const std::size_t first = static_cast<std::size_t>(
        t.ys.first[y0 + static_cast<std::size_t>(m)] - scaledOrigin.y - rowFrom);
    const float* a0 = &across[first * stride];
    std::uint8_t* dst = out.TopRow(static_cast<std::int32_t>(y0) + m) + outX;
    ResampleDown(a0, stride, wt, stride, dst);
  }
}

Rect Resampler::Reads(const Rect& part) const {
  if (!taps_ || taps_->xs.first.empty() || taps_->ys.first.empty()) return {0, 0, -1, -1};
  const Taps& t = *taps_;
  const Rect r{std::max(part.left, t.natural.left), std::max(part.top, t.natural.top),
               std::min(part.right, t.natural.right), std::min(part.bottom, t.natural.bottom)};
  if (r.right < r.left || r.bottom < r.top) return {0, 0, -1, -1};
  const auto at = [](const std::vector<std::int32_t>& first, std::int32_t from, std::int32_t i) {
    return first[static_cast<std::size_t>(i - from)];
  };
  const std::int32_t more = t.page.smoothed ? kTaps - 1 : 0;
  // The first window pixel of each natural pixel grows with it along each axis.
  return {at(t.xs.first, t.natural.left, r.left), at(t.ys.first, t.natural.top, r.top),
          at(t.xs.first, t.natural.left, r.right) + more,
          at(t.ys.first, t.natural.top, r.bottom) + more};
}

void ResampleToNatural(const DibImage& scaled, Point scaledOrigin, const PageScale& page,
                       const Rect& natural, DibImagePtr& out) {
  const std::int32_t w = natural.right - natural.left + 1, h = natural.bottom - natural.top + 1;
  if (w <= 0 || h <= 0) return;
  FitPicture(out, w, h);  // false only when it had to make a new picture
  if (!out) return;
  if (scaled.Empty() || scaled.BitsPerPixel() != 24) {
    ClearPicture(*out);
    return;
  }
  Resampler resampler;
  resampler.Prepare(page, natural);
  resampler.Resample(scaled, scaledOrigin, natural, *out);
}

}  // namespace kelvora
