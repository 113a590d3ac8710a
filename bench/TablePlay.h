#pragma once
// Drives the reference table by the rules from its first screen to a table that shows cards,
// on a mirror of the game with the same seed: through the loopback HTTP interface of
// `marivo-table serve`, or through any click of the caller's (a real click on its window).
#include <cstdint>
#include <functional>
#include <string>

#include "table/Game.h"
#include "tests/support/Http.h"

namespace kelvora::bench {

// Clicks where the rules say until the table shows at least two cards in the row; false when
// a click fails or that does not happen within 40 clicks. click gets game-area coordinates.
inline bool PlayToTable(std::uint32_t seed, const std::function<bool(int x, int y)>& click) {
  marivo::Game mirror(seed);
  for (int step = 0; step < 40; ++step) {
    const marivo::View& v = mirror.GetView();
    if (v.kind == marivo::kKindTable && v.row[1].rank != 0) return true;
    const auto points = mirror.CorrectClickPoints();
    if (points.empty() || !click(points[0].x, points[0].y)) return false;
    mirror.Click(points[0], 0);
  }
  return false;
}

// The same through POST /click of a served table.
inline bool PlayToTable(int port, std::uint32_t seed) {
  return PlayToTable(seed, [port](int x, int y) {
    const std::string body = "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
    return kelvora::testing::Http(port, "POST", "/click", body).status == 200;
  });
}

}  // namespace kelvora::bench
