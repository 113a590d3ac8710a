#pragma once
// A colour-managed screen's colours taken back to the page's. A browser on a screen with a
// display profile (Windows' colour management, a Linux desktop's) converts the page's sRGB
// pixels into the monitor's colours, so a wide-gamut monitor is sent the game's saturated
// colours with other channel values than the templates hold. Every profile a monitor has for
// that is a matrix-shaper one: each channel through a tone curve into linear light, three
// primaries mixed there. So the screen's colours go back to the page's as: each channel decoded
// by the screen's curve, a 3 x 3 matrix in linear light that keeps white white, sRGB's curve
// again. The matrix is learned from pairs of known colours (an anchor template's and what the
// screen shows at its place).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora {

// A page colour and the screen colour it showed as, 0x00BBGGRR each.
struct ColourPair {
  std::uint32_t page = 0;
  std::uint32_t screen = 0;
};

// The screens' tone curves a map may decode with: sRGB's own (Display P3 has it) or a pure
// power of 2.2 (Adobe RGB, Wide Gamut RGB and most calibrated monitors).
enum class ScreenCurve : std::uint8_t { Srgb, Gamma22 };

class ColourMap {
 public:
  // The identity: the screen shows the page's colours.
  ColourMap() = default;

  // Whether it changes any colour.
  bool Active() const { return tables_ != nullptr; }
  // The page colour a screen colour stands for (0x00BBGGRR).
  std::uint32_t ToPage(std::uint32_t screen) const;
  // Maps part (picture coordinates from the top row, both corners included, clipped to both
  // pictures) of from, 24-bit screen colours, to page colours in the same place of to (24-bit;
  // it may be from itself).
  void Apply(const DibImage& from, DibImage& to, const Rect& part) const;

  // The map whose matrix, after decoding with curve, best takes the pairs' screen colours to
  // their page colours in linear light (weighted least squares), white kept white and drawn
  // towards the identity where the pairs do not tell (a few colours of one hue tell little
  // about the others).
  // Nothing when the pairs are too few to tell (fewer than two colours besides white).
  static std::optional<ColourMap> Fit(std::span<const ColourPair> pairs, ScreenCurve curve);
  // The largest difference in any channel between a pair's page colour and ToPage of its
  // screen colour.
  std::int32_t WorstError(std::span<const ColourPair> pairs) const;

  const std::array<std::array<double, 3>, 3>& Matrix() const { return matrix_; }
  ScreenCurve Curve() const { return curve_; }

 private:
  struct Tables;
  std::array<std::array<double, 3>, 3> matrix_{};
  ScreenCurve curve_ = ScreenCurve::Srgb;
  std::shared_ptr<const Tables> tables_;  // shared by copies: they never change
};

}  // namespace kelvora
