#pragma once
// Types shared by the screen readers, the engine and move execution.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace kelvora {

// A card of the hand: rank 2..14 (11 jack, 12 queen, 13 king, 14 ace), 0 none; the extra-card
// flag marks the card read at the extra-card place.
struct Card {
  virtual ~Card() = default;
  Card() = default;
  Card(std::int32_t r, bool extra) : rank(r), extraCard(extra) {}
  Card(const Card&) = default;
  Card& operator=(const Card&) = default;
  std::int32_t rank = 0;
  bool extraCard = false;
  bool operator==(const Card& o) const { return rank == o.rank && extraCard == o.extraCard; }
};

using Hand = std::vector<Card>;

// Screen-state signature: 20 characters, position i 'X' when element i is visible.
inline constexpr int kSignatureLength = 20;
inline const std::string kBaseSignature(kSignatureLength, '.');

// Elements of the game the signature reports on; element i has rectangle i.
inline constexpr int kElementCount = 20;

// Screen kinds.
inline constexpr int kScreenNone = 0;
inline constexpr int kScreenTable = 1;
inline constexpr int kScreenGameOver = 2;
inline constexpr int kScreenPlay = 3;
inline constexpr int kScreenRank = 4;

// Action codes: 0..13 click inside element rectangle i; 19 clicks around the target point.
using ActionList = std::vector<std::int32_t>;
inline constexpr std::int32_t kActionTarget = 19;

// A target point: both coordinates 0 or more is a point in window coordinates; both equal and
// negative is a special code naming a button; (-1, -1) is no decision.
inline constexpr std::int32_t kNoDecision = -1;

// What the engine answers for one reading.
struct Decision {
  ActionList actions;  // at most one code
  // Where action 19 clicks (a pick spot), or the special code the search left in both
  // coordinates; (-1, -1) when there is no decision.
  Point target{kNoDecision, kNoDecision};
  // The special code behind the answer when the target names a button, else kNoDecision.
  std::int32_t special = kNoDecision;
  // A background search runs; its answer comes with a later call.
  bool searching = false;
};

}  // namespace kelvora
