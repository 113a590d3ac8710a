#pragma once
// The strategy rules: from the search signature and hand, the button to press next.
#include <string>

#include "screen/ScreenTypes.h"

namespace kelvora {

// Special codes naming buttons.
inline constexpr std::int32_t kCodeLower = -2;      // element 6
inline constexpr std::int32_t kCodeAccept = -3;     // element 10
inline constexpr std::int32_t kCodeCollect = -4;    // element 8
inline constexpr std::int32_t kCodeHigher = -7;     // element 7
inline constexpr std::int32_t kCodeSplit = -9;      // element 9
inline constexpr std::int32_t kCodePowerUp1 = -10;  // element 11
inline constexpr std::int32_t kCodePowerUp2 = -11;  // element 12
inline constexpr std::int32_t kCodePowerUp3 = -12;  // element 13

// The special code the rules give, or -1 for no decision. signature has 20 characters.
std::int32_t EvaluateHand(const std::string& signature, const Hand& hand, bool alwayssplit,
                          bool usepowerups);

}  // namespace kelvora
