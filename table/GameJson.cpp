// The JSON of GET /state (keys read by programs outside this repository; keep them).
#include <string>

#include "table/Game.h"

namespace marivo {

namespace {

void Key(std::string& out, const char* key) {
  out += '"';
  out += key;
  out += "\":";
}

void Int(std::string& out, const char* key, long long value) {
  Key(out, key);
  out += std::to_string(value);
  out += ',';
}

}  // namespace

std::string Game::StateJson() const {
  std::string out = "{";
  Int(out, "kind", view_.kind);
  Key(out, "signature");
  out += '"' + Signature() + "\",";
  Key(out, "hand");
  out += '[';
  bool first = true;
  for (const HandCard& c : Hand()) {
    if (!first) out += ',';
    first = false;
    out +=
        "{\"rank\":" + std::to_string(c.rank) + ",\"extra\":" + (c.extra ? "true" : "false") + "}";
  }
  out += "],";
  const bool endShown = (view_.kind == kKindTable && view_.shown[1] && view_.shown[18]) ||
                        view_.kind == kKindGameOver;
  Int(out, "tokens", endShown ? view_.tokens : 0);
  Int(out, "score", endShown ? view_.score : 0);
  Int(out, "games", stats_.games);
  Int(out, "tokensTotal", stats_.tokensTotal);
  Int(out, "clicks", stats_.clicks);
  Int(out, "misses", stats_.misses);
  Int(out, "moves", stats_.moves);
  Int(out, "offRule", stats_.offRule);
  // The options the clicks are judged by.
  Key(out, "alwaysSplit");
  out += options_.alwaysSplit ? "true," : "false,";
  Key(out, "usePowerUps");
  out += options_.usePowerUps ? "true," : "false,";
  Key(out, "lastClicks");
  out += '[';
  first = true;
  for (const ClickRecord& c : clicks_) {
    if (!first) out += ',';
    first = false;
    out += "{\"t\":" + std::to_string(c.t) + ",\"x\":" + std::to_string(c.x) +
           ",\"y\":" + std::to_string(c.y) + ",\"hit\":";
    if (c.hit >= kHitTile) {
      out += "\"tile\"";
    } else if (c.hit >= 0) {
      out += std::to_string(c.hit);
    } else {
      out += "null";
    }
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace marivo
