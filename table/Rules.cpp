#include "table/Rules.h"

namespace marivo {

namespace {

bool On(const std::string& sig, int i) {
  return i >= 0 && i < static_cast<int>(sig.size()) && sig[i] == 'X';
}

}  // namespace

int RuleButton(const std::string& sig, const std::vector<HandCard>& hand, RuleOptions options) {
  // An offered bonus is always accepted, whatever the cards.
  if (On(sig, 16) && On(sig, 10)) return 10;
  const int n = static_cast<int>(hand.size());
  if (n == 0) return -1;
  const HandCard& last = hand.back();
  const int r = last.rank;
  if (last.extra) {
    if (n < 2) return -1;
    // The extra card is the next card: higher than the one before it, or not.
    return hand[n - 2].rank < r ? 7 : 6;
  }
  if (options.alwaysSplit && On(sig, 9)) return 9;
  const bool power = options.usePowerUps;
  // Long row, middling newest rank: bank it (a power-up first where one helps).
  if (n >= 5 && r >= 5 && r <= 11) {
    if (power && On(sig, 11)) return 11;
    if (power && On(sig, 13)) return 13;
    return 8;
  }
  if (n >= 4 && r >= 6 && r <= 10) return 8;
  if (n >= 3 && r >= 7 && r <= 9) {
    if (power && On(sig, 11)) return 11;
    if (power && On(sig, 12)) return 12;
    return 8;
  }
  if (On(sig, 9)) return 9;
  return r >= 8 ? 6 : 7;
}

Prescription Prescribe(const std::string& sig, const std::vector<HandCard>& hand, int tiles,
                       RuleOptions options) {
  Prescription p;
  for (int i = 0; i <= 5; ++i) {
    if (On(sig, i)) {
      p.element = i;
      return p;
    }
  }
  if (On(sig, 17) && tiles > 0) {
    p.anyTile = true;
    return p;
  }
  p.element = RuleButton(sig, hand, options);
  return p;
}

}  // namespace marivo
