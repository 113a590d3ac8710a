#pragma once
// A page drawn at a device scale: where its natural pixels lie in the game window, and the
// resampling of the window's scaled pixels back to the natural size, in which every reader of
// the game works as on an unscaled page.
#include <cstdint>
#include <memory>

#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora {

// Natural pixel (n, m) of the page covers the window's [baseX + n scale, baseX + (n + 1) scale)
// x [baseY + m scale, baseY + (m + 1) scale). Scale 1 with base (0, 0) is the window itself.
struct PageScale {
  double scale = 1.0;  // window pixels per natural pixel
  double baseX = 0.0, baseY = 0.0;
  bool smoothed = false;  // drawn with bilinear filtering, not pixelated
  bool Scaled() const { return scale != 1.0 || baseX != 0.0 || baseY != 0.0; }
  bool operator==(const PageScale&) const = default;

  // The window pixels whose centres lie in natural rectangle r (both corners included, in and
  // out).
  Rect CentresIn(const Rect& r) const;
  // The window pixels a click on which lands inside natural rectangle r (both corners
  // included, in and out) however the browser takes the pointer's place to its page pixels:
  // the pixel's top-left corner truncated or rounded, or its centre truncated; two natural
  // pixels inside the edges where r allows (less where it does not).
  // CentresIn(r) when r is too small for any (a pixel or less of the window).
  Rect ClicksIn(const Rect& r) const;
  // Every window pixel that a natural pixel of r covers in part (both corners included): what
  // a read of r depends on.
  Rect Covering(const Rect& r) const;
  // The natural pixels whose centres lie in window rectangle r (both corners included, in and
  // out), none below 0.
  Rect NaturalIn(const Rect& r) const;
  // The last natural pixel (both coordinates) that lies wholly inside window pixels
  // (0, 0)..windowEnd (both corners included).
  Point NaturalEnd(Point windowEnd) const;
};

// A page left at 80 % on a screen at 150 %: drawn at a scale no screen has at 100 %, which the
// anchor alone cannot tell from 1.25.
inline constexpr double kZoomedPageScale = 1.2;
// The scales a page may be drawn at, besides 1: the screen's scales (GNOME's, KDE's and
// Windows' steps up to 300 %), then the zoomed page's.
inline constexpr double kPageScales[] = {
    1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0, kZoomedPageScale};
inline constexpr double kLargestPageScale = 3.0;

// The window pixels and weights that each natural pixel of a rectangle of a page is resampled
// from, made once for a page and rectangle and used for every capture read at them.
class Resampler {
 public:
  Resampler();
  ~Resampler();
  Resampler(Resampler&&) noexcept;
  Resampler& operator=(Resampler&&) noexcept;
  // Ready for natural rectangle natural (both corners included) of page; nothing to do when it
  // is ready for them already.
  void Prepare(const PageScale& page, const Rect& natural);
  // Resamples part (natural, inside the prepared rectangle) from scaled, whose pixel (0, 0) is
  // window pixel scaledOrigin, into out, whose pixel (0, 0) is the prepared rectangle's
  // top-left. A 24-bit picture of the prepared rectangle's size; window pixels beyond scaled
  // read as its nearest edge.
  void Resample(const DibImage& scaled, Point scaledOrigin, const Rect& part, DibImage& out) const;
  // The window pixels (both corners included) the natural pixels of part read, before they are
  // taken to the nearest edge of the picture resampled; empty when part lies outside the
  // prepared rectangle.
  Rect Reads(const Rect& part) const;

 private:
  struct Taps;
  std::unique_ptr<Taps> taps_;
};

// Fills out with the natural rectangle `natural` (both corners included) of page, resampled
// from scaled, whose pixel (0, 0) is window pixel scaledOrigin: pixelated pages take the window
// pixel under each natural pixel's centre (exact); smoothed ones undo the bilinear filter from
// the few window pixels around it. Window pixels beyond scaled read as its nearest edge.
void ResampleToNatural(const DibImage& scaled, Point scaledOrigin, const PageScale& page,
                       const Rect& natural, DibImagePtr& out);

}  // namespace kelvora
