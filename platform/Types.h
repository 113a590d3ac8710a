#pragma once
// Shared geometry and identifiers of the platform seam.
#include <cstdint>

namespace kelvora {

// A window: an X window id on X11, a small integer on the simulated desktop; 0 is none.
using WindowId = std::uint64_t;
inline constexpr WindowId kNoWindow = 0;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
};

// A rectangle (left, top, right, bottom). Window rectangles follow the desktop's convention:
// right and bottom lie one past the last pixel (width = right - left). Rectangles of the game
// (element rectangles, crops) include both corners; each use says which it is.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
};

// Physical mouse buttons and the keys the program injects or watches.
enum class MouseButton { Left, Right };
enum class Key { Control, Zero, Minus, Grave };

}  // namespace kelvora
