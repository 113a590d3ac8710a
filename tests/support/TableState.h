#pragma once
// The reference table's own account of the game, from its /state page on loopback.
#include <optional>

#include "tests/support/Http.h"
#include "tests/support/Json.h"

namespace kelvora::testing {

// The /state document of the table serving on port; nothing when it does not answer with JSON.
inline std::optional<Json> TableState(int port) {
  const HttpReply reply = Http(port, "GET", "/state");
  if (reply.status != 200) return std::nullopt;
  return ParseJson(reply.body);
}

// One counter of the table's judgement (games, clicks, offRule, misses, ...); -1 when unknown.
inline int TableCount(int port, const char* key) {
  const std::optional<Json> state = TableState(port);
  if (!state || !state->contains(key) || !state->at(key).is_number_integer()) return -1;
  return state->at(key).get<int>();
}

}  // namespace kelvora::testing
