#pragma once
// The anchor search of one unlocked phase as the game-area search runs it, for the benchmarks:
// the eight anchor templates in the program's order with their tolerances, the parts of the
// window that phases 1..7 cover, and the search itself on the current window capture.
#include <cstdint>

#include "screen/Capture.h"

namespace kelvora::bench {

struct AnchorTemplate {
  int id;
  std::int32_t tolerance;
};

// Play again (998, 997, 996), the table (157), PLAY (171), the rank screen (173, 174, 176).
inline constexpr AnchorTemplate kAnchorTemplates[] = {{998, 35}, {997, 35}, {996, 35}, {157, 25},
                                                      {171, 25}, {173, 25}, {174, 25}, {176, 25}};

// The part of the window searched in a phase (both corners included): the quadrants, the
// vertical and horizontal centre bands, the neighbourhood of the last anchor.
inline Rect PhaseArea(std::int32_t phase, const Rect& window, Point anchor = {}) {
  const std::int32_t w = window.Width(), h = window.Height();
  switch (phase) {
    case 1:
      return {0, 0, w / 2, h / 2};
    case 2:
      return {w / 2, 0, w, h / 2};
    case 3:
      return {0, h / 2, w / 2, h};
    case 4:
      return {w / 2, h / 2, w, h};
    case 5:
      return {w / 2 - 30, 0, w / 2 + 30, h};
    case 6:
      return {0, h / 2 - 30, w, h / 2 + 30};
    default:
      return {anchor.x - 25, anchor.y - 25, anchor.x + 25, anchor.y + 25};
  }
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
