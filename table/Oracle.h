#pragma once
// The judge: what Kelvora should read from a view, and whether a click follows the rules.
#include <string>
#include <vector>

#include "table/Rules.h"
#include "table/View.h"

namespace marivo {

// The signature Kelvora should read from view: only the elements of the view's kind, element 1
// only with the end marker (18) and element 2 only without it; 14, 15 and 19 always '.'.
std::string SignatureOf(const View& view);

// The hand Kelvora should read: the row's cards left to right, then the extra card (only when
// the row holds a card). Empty on every screen but the table.
std::vector<HandCard> HandOf(const View& view);

// What the rules prescribe for view, played with the given options.
Prescription PrescribeFor(const View& view, RuleOptions options = {});

// Whether a click that hit `hit` (an element number, or kHitTile + i) follows the rules on view.
bool FollowsRules(const View& view, int hit, RuleOptions options = {});

}  // namespace marivo
