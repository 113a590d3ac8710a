// The JSON of GET /state (keys read by programs outside this repository; keep them, in order).
#include <nlohmann/json.hpp>
#include <string>

#include "table/Game.h"

namespace marivo {

std::string Game::StateJson() const {
  using Json = nlohmann::ordered_json;
  Json hand = Json::array();
  for (const HandCard& c : Hand()) hand.push_back({{"rank", c.rank}, {"extra", c.extra}});
  Json clicks = Json::array();
  for (const ClickRecord& c : clicks_) {
    Json hit = nullptr;
    if (c.hit >= kHitTile) {
      hit = "tile";
    } else if (c.hit >= 0) {
      hit = c.hit;
    }
    clicks.push_back({{"t", c.t}, {"x", c.x}, {"y", c.y}, {"hit", hit}});
  }
  const bool endShown = (view_.kind == kKindTable && view_.shown[1] && view_.shown[18]) ||
                        view_.kind == kKindGameOver;
  Json out;
  out["kind"] = view_.kind;
  out["signature"] = Signature();
  out["hand"] = std::move(hand);
  out["tokens"] = endShown ? view_.tokens : 0;
  out["score"] = endShown ? view_.score : 0;
  out["games"] = stats_.games;
  out["tokensTotal"] = stats_.tokensTotal;
  out["clicks"] = stats_.clicks;
  out["misses"] = stats_.misses;
  out["moves"] = stats_.moves;
  out["offRule"] = stats_.offRule;
  // The options the clicks are judged by.
  out["alwaysSplit"] = options_.alwaysSplit;
  out["usePowerUps"] = options_.usePowerUps;
  out["lastClicks"] = std::move(clicks);
  return out.dump();
}

}  // namespace marivo
