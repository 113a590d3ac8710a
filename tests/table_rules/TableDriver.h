#pragma once
// Small helpers that click a reference-table game the way a player would.
#include <gtest/gtest.h>

#include "table/Game.h"
#include "table/Oracle.h"

namespace marivo::testing {

inline AreaPoint Centre(const AreaRect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Clicks the middle of element e as the game shows it now.
inline void Press(Game& game, int e, std::uint32_t& t) {
  t += 250;
  game.Click(Centre(ElementRect(game.GetView(), e)), t);
}

// Clicks what the rules prescribe (the first tile in a prize round); false if they name nothing.
inline bool PlayByRules(Game& game, std::uint32_t& t, std::size_t tile = 0) {
  const std::vector<AreaPoint> points = game.CorrectClickPoints();
  if (points.empty()) return false;
  t += 250;
  game.Click(points[tile % points.size()], t);
  return true;
}

}  // namespace marivo::testing
