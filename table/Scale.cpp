/*
 * Resamples a 24-bit picture by working out the source positions and weights once per axis, then
 * blending up to four natural pixels for each output pixel. Pixelated and smoothed drawing share
 * the same blending loop and differ only in the Taps they feed it. ScalePicture sizes a new
 * picture and hands it to ScaleInto.
 */
#include "table/Scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace marivo {

namespace {

// For each output position along one axis: the two natural positions it lies between and the
// weight of the second (0 when pixelated).
struct Tap {
  std::int32_t a, b;
  double f;
};

std::vector<Tap> Taps(std::int32_t outSize, std::int32_t naturalSize, double scale, bool smoothed) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(outSize, 0)));
  // Positions beyond an edge repeat the edge pixel, so the blending loop never reads outside the
  // picture.
  const auto clamp = [naturalSize](std::int64_t v) {
    return static_cast<std::int32_t>(v < 0 ? 0 : v >= naturalSize ? naturalSize - 1 : v);
  };
  for (std::int32_t x = 0; x < outSize; ++x) {
    Tap& t = taps[static_cast<std::size_t>(x)];
    if (!smoothed) {
      // The pixel centre decides: at scale 1.5, x = 3 gives 3.5 / 1.5 = 2.33, natural pixel 2.
      const auto n = static_cast<std::int64_t>(std::floor((x + 0.5) / scale));
      t = {clamp(n), clamp(n), 0.0};
      continue;
    }
    // At scale 2, x = 1 gives u = 0.25, so pixels 0 and 1 are mixed 3 to 1. For x = 0, u = -0.25
    // and both neighbours clamp to pixel 0.
    const double u = (x + 0.5) / scale - 0.5;
    const double i = std::floor(u);
    t = {clamp(static_cast<std::int64_t>(i)), clamp(static_cast<std::int64_t>(i) + 1), u - i};
  }
  return taps;
}

}  // namespace

void ScaleInto(const kelvora::DibImage& natural, kelvora::DibImage& out, double scale,
               bool smoothed) {
  // Written as !(scale > 0) so that NaN is refused too; out is then left unchanged.
  if (natural.Empty() || out.Empty() || natural.BitsPerPixel() != 24 || out.BitsPerPixel() != 24 ||
      !(scale > 0))
    return;
  const std::vector<Tap> xs = Taps(out.Width(), natural.Width(), scale, smoothed);
  const std::vector<Tap> ys = Taps(out.Height(), natural.Height(), scale, smoothed);
  for (std::int32_t y = 0; y < out.Height(); ++y) {
    const Tap& ty = ys[static_cast<std::size_t>(y)];
    const std::uint8_t* ra = natural.TopRow(ty.a);
    const std::uint8_t* rb = natural.TopRow(ty.b);
    std::uint8_t* dst = out.TopRow(y);
    for (std::int32_t x = 0; x < out.Width(); ++x) {
      const Tap& tx = xs[static_cast<std::size_t>(x)];
      for (int c = 0; c < 3; ++c) {
        // Blend along x in both rows first, then along y between the two results.
        const double top = ra[3 * tx.a + c] * (1 - tx.f) + ra[3 * tx.b + c] * tx.f;
        const double bottom = rb[3 * tx.a + c] * (1 - tx.f) + rb[3 * tx.b + c] * tx.f;
        const double v = top * (1 - ty.f) + bottom * ty.f;
        dst[3 * x + c] = static_cast<std::uint8_t>(std::lround(v));
      }
    }
  }
}

kelvora::DibImagePtr ScalePicture(const kelvora::DibImage& natural, double scale, bool smoothed) {
  if (natural.Empty() || !(scale > 0)) return nullptr;
  kelvora::DibImagePtr out =
      kelvora::MakePicture(static_cast<std::int32_t>(std::lround(natural.Width() * scale)),
                           static_cast<std::int32_t>(std::lround(natural.Height() * scale)));
  if (out) ScaleInto(natural, *out, scale, smoothed);
  return out;
}

}  // namespace marivo
