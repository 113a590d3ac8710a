// Driving the game by the rules to a state chosen from a seed (for rendered test screens).
#include <functional>

#include "table/Deck.h"
#include "table/Game.h"

namespace marivo {

namespace {

using Predicate = std::function<bool(const View&)>;

bool ShowsPowerUp(const View& v) {
  return v.shown[11] || v.shown[12] || v.shown[13];
}

// Clicks what the rules prescribe (a seed-chosen tile in a prize round). False when the rules
// name nothing, which a game screen never does.
bool Step(Game& game, SplitMix& rng, std::uint32_t& t) {
  const std::vector<AreaPoint> points = game.CorrectClickPoints();
  if (points.empty()) return false;
  t += 400;
  game.Click(points[rng.Below(static_cast<int>(points.size()))], t);
  return true;
}

}  // namespace

void AdvanceBySeed(Game& game, std::uint32_t seed) {
  SplitMix rng(static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + 0xA5);
  std::uint32_t t = 0;
  const int target = rng.Below(12);
  Predicate wanted;
  switch (target) {
    case 0:  // the title screen as it starts
      break;
    case 1:
      wanted = [](const View& v) { return v.kind == kKindLobby; };
      break;
    case 2:
      wanted = [](const View& v) { return v.kind == kKindGameOver; };
      break;
    case 3:
      wanted = [](const View& v) { return v.shown[18]; };
      break;
    case 4:
      wanted = [](const View& v) { return v.shown[17]; };
      break;
    case 5:
      wanted = [](const View& v) { return v.extra.rank != 0 && v.row[0].rank != 0; };
      break;
    case 6:
      wanted = ShowsPowerUp;
      break;
    case 7:
      wanted = [](const View& v) { return v.shown[16]; };
      break;
    case 8:
      wanted = [](const View& v) { return v.shown[2]; };
      break;
    case 9:
      wanted = [](const View& v) { return v.shown[9]; };
      break;
    default: {  // somewhere on the table, mid-round
      const int steps = 2 + rng.Below(60);
      for (int i = 0; i < steps; ++i) {
        if (!Step(game, rng, t)) break;
      }
      game.Hover(AreaPoint{-1, -1});
      return;
    }
  }
  if (wanted) {
    // Skip a few occurrences so that later rounds and games show up too.
    int skip = target == 1 ? 0 : rng.Below(4);
    bool was = wanted(game.GetView());
    for (int i = 0; i < 3000; ++i) {
      if (!Step(game, rng, t)) break;
      const bool is = wanted(game.GetView());
      if (is && !was && skip-- == 0) break;
      was = is;
    }
  }
  game.Hover(AreaPoint{-1, -1});
}

}  // namespace marivo
