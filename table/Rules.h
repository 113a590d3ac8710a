#pragma once
// The strategy rules the table judges moves by: the sixteen rules that pick a table button from
// the visible signature and the hand, and the order in which a screen is answered (screen-change
// buttons first, then any prize tile, then the sixteen rules). Kept apart from Kelvora's own
// engine on purpose: this is the check on it.
#include <string>
#include <vector>

namespace marivo {

// One card as Kelvora reads it: rank 2..14 and whether it lies at the extra-card place.
struct HandCard {
  int rank = 0;
  bool extra = false;
  bool operator==(const HandCard&) const = default;
};

// The two play options the rules are steered by (the player's `alwayssplit` and `usepowerups`):
// split whenever the split button shows, and use an offered power-up in the banking bands.
struct RuleOptions {
  bool alwaysSplit = false;
  bool usePowerUps = true;
  bool operator==(const RuleOptions&) const = default;
};

// The table button (6..13) the sixteen rules name for signature sig (20 characters) and hand,
// or -1 when they name none (an empty hand, a lone extra card).
int RuleButton(const std::string& sig, const std::vector<HandCard>& hand, RuleOptions options = {});

// What the rules prescribe for one screen: a single element, any prize tile, or nothing.
struct Prescription {
  int element = -1;      // 0..13, or -1
  bool anyTile = false;  // any tile of the pick area
  bool None() const { return element < 0 && !anyTile; }
};

// sig: what is visible; tiles: how many prize tiles the pick area shows.
Prescription Prescribe(const std::string& sig, const std::vector<HandCard>& hand, int tiles,
                       RuleOptions options = {});

}  // namespace marivo
