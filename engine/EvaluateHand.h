#pragma once
// The strategy rules: from the search signature and hand, the button to press next.
#include <string>

#include "screen/ScreenTypes.h"

namespace kelvora {

// Special codes naming buttons.
inline constexpr std::int32_t kCodeLower = -2;      // Element::Lower
inline constexpr std::int32_t kCodeAccept = -3;     // Element::Accept
inline constexpr std::int32_t kCodeCollect = -4;    // Element::Collect
inline constexpr std::int32_t kCodeHigher = -7;     // Element::Higher
inline constexpr std::int32_t kCodeSplit = -9;      // Element::Split
inline constexpr std::int32_t kCodePowerUp1 = -10;  // Element::PowerUp1
inline constexpr std::int32_t kCodePowerUp2 = -11;  // Element::PowerUp2
inline constexpr std::int32_t kCodePowerUp3 = -12;  // Element::PowerUp3

// The special code the rules give, or -1 for no decision. signature has 20 characters.
std::int32_t EvaluateHand(const std::string& signature, const Hand& hand, bool alwayssplit,
                          bool usepowerups);

}  // namespace kelvora
