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

// Elements of the game the signature reports on; element i has rectangle i and is clicked by
// action code i.
inline constexpr int kElementCount = 20;

enum class Element : int {
  Play = 0,        // the PLAY button of screen kind 3
  GameOver = 1,    // the finish bar that ends a game on the table
  Continue = 2,    // the continue button (while LastRound is not shown)
  Deal = 3,        // the deal button
  Lobby = 4,       // the button of screen kind 4, beside the rank badge
  PlayAgain = 5,   // the play-again button of the game-over screen (kind 2)
  Lower = 6,       // special code -2
  Higher = 7,      // special code -7
  Collect = 8,     // special code -4
  Split = 9,       // special code -9
  Accept = 10,     // special code -3
  PowerUp1 = 11,   // special code -10
  PowerUp2 = 12,   // special code -11
  PowerUp3 = 13,   // special code -12
  Unused14 = 14,   // never detected, never clicked
  Unused15 = 15,   // never detected, never clicked
  Bonus = 16,      // with Accept, selects special code -3
  PickArea = 17,   // the pick area is shown: pick spots are searched
  LastRound = 18,  // chooses between GameOver and Continue
  EndMarker = 19,  // always '.'
};

constexpr int Index(Element e) {
  return static_cast<int>(e);
}

// Element e is 'X' in the signature (a short signature shows nothing past its end).
inline bool Shows(const std::string& signature, Element e) {
  const auto i = static_cast<std::size_t>(Index(e));
  return i < signature.size() && signature[i] == 'X';
}
// The signature marks the end of a game: the finish bar or the play-again button.
inline bool IsGameOver(const std::string& signature) {
  return Shows(signature, Element::GameOver) || Shows(signature, Element::PlayAgain);
}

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
