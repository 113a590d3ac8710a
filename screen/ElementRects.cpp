// The element rectangles of the game, as offsets from the game origin.
#include "screen/GameScreen.h"

namespace kelvora {

namespace {

// Offsets from the origin, both corners included. Elements 14, 15 and 19 have no rectangle;
// element 5's is set by its detector.
struct Offsets {
  std::int32_t left, top, right, bottom;
};
constexpr Offsets kElementOffsets[kElementCount] = {
    {1, -13, 76, 14},      // 0
    {271, 221, 347, 248},  // 1
    {232, 48, 286, 286},   // 2
    {212, 256, 295, 286},  // 3
    {-24, -21, 96, 24},    // 4
    {-82, -66, 216, 86},   // 5
    {144, 249, 205, 283},  // 6
    {301, 250, 368, 283},  // 7
    {213, 252, 295, 285},  // 8
    {215, 220, 292, 247},  // 9
    {300, 255, 375, 284},  // 10
    {50, 196, 150, 232},   // 11
    {49, 197, 148, 227},   // 12
    {50, 198, 147, 226},   // 13
    {0, 0, 0, 0},          // 14
    {0, 0, 0, 0},          // 15
    {214, 256, 294, 284},  // 16
    {87, -52, 124, -14},   // 17
    {94, 38, 132, 75},     // 18
    {0, 0, 0, 0},          // 19
};

}  // namespace

void GameScreen::SetElementRects() {
  for (int i = 0; i < kElementCount; ++i) {
    const Offsets& o = kElementOffsets[i];
    if (o.left == 0 && o.top == 0 && o.right == 0 && o.bottom == 0) {
      elementRects_[static_cast<std::size_t>(i)] = {};
      continue;
    }
    elementRects_[static_cast<std::size_t>(i)] = {origin_.x + o.left, origin_.y + o.top,
                                                  origin_.x + o.right, origin_.y + o.bottom};
  }
}

}  // namespace kelvora
