// The map from a colour-managed screen's colours back to the page's: its fit from known pairs
// and its tables.
#include "screen/ColourMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvora {

namespace {

// Linear light in fixed point: 0..kOne.
constexpr std::int32_t kOne = 65535;
// How strongly the matrix is drawn towards the identity where the pairs leave it free.
constexpr double kPull = 2e-3;

double Channel(std::uint32_t colour, int c) {
  return static_cast<double>((colour >> (8 * c)) & 0xFF) / 255.0;
}

double SrgbToLinear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double LinearToSrgb(double l) {
  return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
}
double Decode(double v, ScreenCurve curve) {
  return curve == ScreenCurve::Srgb ? SrgbToLinear(v) : std::pow(v, 2.2);
}
// How much an encoded sRGB level moves per unit of linear light at l: the residuals in linear
// light are weighted by it, so that the fit minds the levels a template search compares.
double SrgbSlope(double l) {
  l = std::max(l, 0.004);
  return 1.055 / 2.4 * std::pow(l, 1 / 2.4 - 1);
}

}  // namespace

struct ColourMap::Tables {
  // term[c][k][v]: the part of page channel c (red, green, blue) in linear light that screen
  // channel k at level v gives.
  std::int32_t term[3][3][256];
  std::uint8_t encode[kOne + 1];  // linear light to sRGB levels
};

std::optional<ColourMap> ColourMap::Fit(std::span<const ColourPair> pairs, ScreenCurve curve) {
  // Screen colours in linear light and page colours in linear light, white left out (it is
  // kept white by the form of the matrix).
  std::vector<std::array<double, 3>> screen, page;
  for (const ColourPair& p : pairs) {
    if ((p.page & 0xFFFFFF) == 0xFFFFFF) continue;
    std::array<double, 3> s, q;
    for (int c = 0; c < 3; ++c) {
      s[static_cast<std::size_t>(c)] = Decode(Channel(p.screen, c), curve);
      q[static_cast<std::size_t>(c)] = SrgbToLinear(Channel(p.page, c));
    }
    screen.push_back(s);
    page.push_back(q);
  }
  if (screen.size() < 2) return std::nullopt;
  // Row c of the matrix is e_c + a u1 + b u2, with u1 = (1, -1, 0) and u2 = (0, 1, -1): every
  // row sums to 1, so white (and every grey) stays as it is. a and b per row by weighted least
  // squares, drawn towards 0 by kPull.
  ColourMap map;
  map.curve_ = curve;
  for (std::size_t c = 0; c < 3; ++c) {
    double n00 = 2 * kPull, n01 = -kPull, n11 = 2 * kPull, r0 = 0, r1 = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
      const std::array<double, 3>& s = screen[i];
      const double p0 = s[0] - s[1], p1 = s[1] - s[2];
      const double slope = SrgbSlope(page[i][c]);
      const double w = slope * slope / static_cast<double>(screen.size());
      const double rest = page[i][c] - s[c];
      n00 += w * p0 * p0;
      n01 += w * p0 * p1;
      n11 += w * p1 * p1;
      r0 += w * p0 * rest;
      r1 += w * p1 * rest;
    }
    const double det = n00 * n11 - n01 * n01;
    if (!(std::abs(det) > 1e-18)) return std::nullopt;
    const double a = (r0 * n11 - r1 * n01) / det, b = (n00 * r1 - n01 * r0) / det;
    std::array<double, 3> row{a, b - a, -b};
    row[c] += 1;
    map.matrix_[c] = row;
  }
  auto tables = std::make_shared<Tables>();
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 3; ++k)
      for (int v = 0; v < 256; ++v)
        tables->term[c][k][v] = static_cast<std::int32_t>(
            std::lround(map.matrix_[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] *
                        Decode(v / 255.0, curve) * kOne));
  for (std::int32_t l = 0; l <= kOne; ++l)
    tables->encode[l] =
        static_cast<std::uint8_t>(std::lround(LinearToSrgb(double(l) / kOne) * 255.0));
  map.tables_ = std::move(tables);
  return map;
}

std::uint32_t ColourMap::ToPage(std::uint32_t screen) const {
  if (!tables_) return screen & 0xFFFFFF;
  const Tables& t = *tables_;
  const std::uint32_t r = screen & 0xFF, g = (screen >> 8) & 0xFF, b = (screen >> 16) & 0xFF;
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const std::int32_t l = std::clamp(t.term[c][0][r] + t.term[c][1][g] + t.term[c][2][b], 0, kOne);
    out |= static_cast<std::uint32_t>(t.encode[l]) << (8 * c);
  }
  return out;
}

void ColourMap::Apply(const DibImage& from, DibImage& to, const Rect& part) const {
  if (from.Empty() || to.Empty() || from.BitsPerPixel() != 24 || to.BitsPerPixel() != 24) return;
  const std::int32_t x1 = std::max(part.left, 0), y1 = std::max(part.top, 0);
  const std::int32_t x2 = std::min({part.right, from.Width() - 1, to.Width() - 1});
  const std::int32_t y2 = std::min({part.bottom, from.Height() - 1, to.Height() - 1});
  if (x1 > x2 || y1 > y2) return;
  if (!tables_) {
    if (&from == &to) return;
    for (std::int32_t y = y1; y <= y2; ++y)
      std::copy_n(from.TopRow(y) + 3 * x1, 3 * (x2 - x1 + 1), to.TopRow(y) + 3 * x1);
    return;
  }
  const Tables& t = *tables_;
  for (std::int32_t y = y1; y <= y2; ++y) {
    const std::uint8_t* q = from.TopRow(y) + 3 * x1;
    std::uint8_t* p = to.TopRow(y) + 3 * x1;
    for (std::int32_t x = x1; x <= x2; ++x, p += 3, q += 3) {
      const std::uint8_t b = q[0], g = q[1], r = q[2];
      const auto level = [&](int c) {
        return t.encode[std::clamp(t.term[c][0][r] + t.term[c][1][g] + t.term[c][2][b], 0, kOne)];
      };
      p[0] = level(2);
      p[1] = level(1);
      p[2] = level(0);
    }
  }
}

std::int32_t ColourMap::WorstError(std::span<const ColourPair> pairs) const {
  std::int32_t worst = 0;
  for (const ColourPair& p : pairs) {
    const std::uint32_t got = ToPage(p.screen);
    for (int c = 0; c < 3; ++c)
      worst = std::max(worst, std::abs(static_cast<std::int32_t>((got >> (8 * c)) & 0xFF) -
                                       static_cast<std::int32_t>((p.page >> (8 * c)) & 0xFF)));
  }
  return worst;
}

}  // namespace kelvora
