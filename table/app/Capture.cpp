/*
 * Brings a game to a state chosen by the seed, draws it into a window and describes that state as
 * JSON. MakeCapture settles the window size first, since the range for a random area offset
 * depends on it, and TruthJson shifts points by that offset so that they match pixels of the
 * picture.
 */
#include "table/app/Capture.h"

#include <nlohmann/json.hpp>

#include "table/Deck.h"
#include "table/Game.h"
#include "table/app/GameHost.h"

namespace marivo::app {

namespace {

constexpr int kMaxSeedWidth = 1920;
constexpr int kMaxSeedHeight = 1080;

using Json = nlohmann::ordered_json;

Json PointJson(int x, int y) {
  return Json::array({x, y});
}

std::string TruthJson(const Game& game, const Capture& c) {
  const View& view = game.GetView();
  // Tokens and score are reported on the game-over screen, or on the table while elements 1 and 18
  // both show; otherwise the JSON says 0 whatever the View holds.
  const bool endShown =
      view.kind == kKindGameOver || (view.kind == kKindTable && view.shown[1] && view.shown[18]);
  const AreaPoint anchor = AnchorPoint(view.kind);
  Json hand = Json::array();
  for (const HandCard& card : game.Hand())
    hand.push_back({{"rank", card.rank}, {"extra", card.extra}});
  Json spots = Json::array();
  for (const AreaPoint& p : TilePoints(view))
    spots.push_back(PointJson(p.x + c.areaX, p.y + c.areaY));
  // The ordered JSON type writes keys in the order they are inserted here.
  Json json;
  json["kind"] = view.kind;
  json["origin"] = PointJson(anchor.x + c.areaX, anchor.y + c.areaY);
  json["window"] = PointJson(c.width, c.height);
  json["area"] = PointJson(c.areaX, c.areaY);
  json["signature"] = game.Signature();
  json["hand"] = std::move(hand);
  json["tokens"] = endShown ? view.tokens : 0;
  json["score"] = endShown ? view.score : 0;
  json["pickSpots"] = std::move(spots);
  return json.dump();
}

}  // namespace

Capture MakeCapture(std::uint32_t seed, std::optional<std::pair<int, int>> window,
                    std::optional<std::pair<int, int>> offset) {
  Game game(seed);
  AdvanceBySeed(game, seed);

  // The window and the offset have a generator of their own, so that they do not follow the
  // game's state too closely.
  SplitMix rng(0x6D61726976ULL ^ (static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ULL));
  Capture c;
  if (window) {
    c.width = window->first;
    c.height = window->second;
  } else {
    // These draws are skipped when a window is given, so a seed's random offset can differ between
    // the two cases.
    c.width = kMinWindowWidth + rng.Below(kMaxSeedWidth - kMinWindowWidth + 1);
    c.height = kMinWindowHeight + rng.Below(kMaxSeedHeight - kMinWindowHeight + 1);
  }
  if (offset) {
    c.areaX = offset->first;
    c.areaY = offset->second;
  } else {
    // A window exactly as wide as the area passes 1, not 0, to Below. A narrower one puts the area
    // at 0, clipping its right side.
    c.areaX = c.width >= kAreaWidth ? rng.Below(c.width - kAreaWidth + 1) : 0;
    c.areaY = c.height >= kAreaHeight ? rng.Below(c.height - kAreaHeight + 1) : 0;
  }
  c.picture = RenderWindow(game.GetView(), c.width, c.height, c.areaX, c.areaY);
  // Must come after the size and offset are filled in, because TruthJson reads them from c.
  c.truthJson = TruthJson(game, c);
  return c;
}

}  // namespace marivo::app
