#pragma once
// The anchor search of one unlocked phase as the game-area search runs it, for the benchmarks:
// the game-area search's eight anchor templates and phase parts, and the search itself on the
// current window capture, stopping at the first template found as the program does.
#include <array>
#include <cstdint>
#include <span>

#include "screen/Capture.h"
#include "screen/GameScreen.h"

namespace kelvora::bench {

// The eight anchor templates in the program's order with their tolerances.
inline constexpr auto kAnchorTemplates = [] {
  std::array<AnchorTemplate, 8> all{};
  std::size_t n = 0;
  for (const auto group : {std::span<const AnchorTemplate>(kPlayAgainAnchors),
                           std::span<const AnchorTemplate>(kTableAnchors),
                           std::span<const AnchorTemplate>(kPlayAnchors),
                           std::span<const AnchorTemplate>(kRankScreenAnchors)})
    for (const AnchorTemplate& a : group) all[n++] = a;
  return all;
}();

// The part of the window searched in a phase (both corners included).
inline Rect PhaseArea(std::int32_t phase, const Rect& window, Point anchor = {}) {
  return SearchPhaseRect(phase, window.Width(), window.Height(), anchor);
}

// Searches the templates in turn inside area of the window capture; the index of the first
// that matches (point: its match point in window coordinates), or -1.
inline int KelvoraPhase(WindowId window, const Rect& area, Point& point) {
  int index = 0;
  for (const AnchorTemplate& a : kAnchorTemplates) {
    if (FindTemplate(window, a.id, point, area.left, area.top, area.right, area.bottom,
                     a.tolerance))
      return index;
    ++index;
  }
  return -1;
}

}  // namespace kelvora::bench
