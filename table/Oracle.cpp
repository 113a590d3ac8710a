/*
 * Reduces a view to a 20-character signature and a hand, passes both to the rules, and judges a
 * click by the answer. An element counts when it is shown and belongs to the view's screen kind,
 * so a flag left over from another screen is dropped. FollowsRules then compares the hit number
 * with the prescribed element or with the range of tile numbers.
 */
#include "table/Oracle.h"

#include "table/Layout.h"

namespace marivo {

namespace {

bool BelongsToKind(int kind, int element) {
  switch (kind) {
    case kKindTable:
      return element == 1 || element == 2 || element == 3 || (element >= 6 && element <= 13) ||
             element == 16 || element == 17 || element == 18;
    case kKindGameOver:
      return element == 5;
    case kKindTitle:
      return element == 0;
    case kKindLobby:
      return element == 4;
    default:
      return false;
  }
}

}  // namespace

std::string SignatureOf(const View& view) {
  std::string sig(20, '.');
  for (int i = 0; i < 20; ++i) {
    if (view.shown[i] && BelongsToKind(view.kind, i)) sig[i] = 'X';
  }
  if (view.kind == kKindTable) {
    // The end marker decides which of the two is looked for.
    if (sig[18] == 'X') {
      sig[2] = '.';
    } else {
      sig[1] = '.';
    }
  }
  return sig;
}

std::vector<HandCard> HandOf(const View& view) {
  std::vector<HandCard> hand;
  if (view.kind != kKindTable) return hand;
  for (const CardFace& c : view.row) {
    if (c.rank != 0) hand.push_back(HandCard{c.rank, false});
  }
  if (!hand.empty() && view.extra.rank != 0) hand.push_back(HandCard{view.extra.rank, true});
  return hand;
}

Prescription PrescribeFor(const View& view, RuleOptions options) {
  return Prescribe(SignatureOf(view), HandOf(view), view.shown[17] ? view.tiles : 0, options);
}

bool FollowsRules(const View& view, int hit, RuleOptions options) {
  const Prescription p = PrescribeFor(view, options);
  if (p.anyTile) return hit >= kHitTile && hit < kHitTile + view.tiles;
  // The sign check keeps a click on nothing, kHitNone (-1), from matching a prescription whose
  // element is negative.
  return p.element >= 0 && hit == p.element;
}

}  // namespace marivo
