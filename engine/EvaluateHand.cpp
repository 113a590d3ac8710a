/*
 * Tries the rules in a fixed order and returns the first match, so moving a rule changes the play.
 */
#include "engine/EvaluateHand.h"

#include "engine/EngineState.h"

namespace kelvora {

std::int32_t EvaluateHand(const std::string& s, const Hand& hand, bool alwayssplit,
                          bool usepowerups) {
  // Comes before the empty-hand check, so a bonus is accepted even with no cards read.
  if (Shows(s, Element::Bonus) && Shows(s, Element::Accept)) return kCodeAccept;
  const std::size_t n = hand.size();
  if (n == 0) return kNoDecision;
  const Card& last = hand.back();
  const std::int32_t r = last.rank;
  // Compared with the card before it: 4 then 9 gives Higher, while equal ranks give Lower.
  if (last.extraCard) {
    if (n < 2) return kNoDecision;
    return hand[n - 2].rank < r ? kCodeHigher : kCodeLower;
  }
  if (alwayssplit && Shows(s, Element::Split)) return kCodeSplit;
  if (n >= 5 && r >= 5 && r <= 11) {
    if (usepowerups && Shows(s, Element::PowerUp1)) return kCodePowerUp1;
    if (usepowerups && Shows(s, Element::PowerUp3)) return kCodePowerUp3;
    return kCodeCollect;
  }
  if (n >= 4 && r >= 6 && r <= 10) return kCodeCollect;
  // Longer hands have already returned for these ranks, so this acts on exactly three cards.
  if (n >= 3 && r >= 7 && r <= 9) {
    if (usepowerups && Shows(s, Element::PowerUp1)) return kCodePowerUp1;
    if (usepowerups && Shows(s, Element::PowerUp2)) return kCodePowerUp2;
    return kCodeCollect;
  }
  if (Shows(s, Element::Split)) return kCodeSplit;
  return r >= 8 ? kCodeLower : kCodeHigher;
}

}  // namespace kelvora
