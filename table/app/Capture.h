#pragma once
// `render`: one window-sized capture of a reachable game state chosen from a seed, with the
// truth a reader of that capture should find.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "image/DibImage.h"

namespace marivo::app {

struct Capture {
  kelvora::DibImagePtr picture;  // window-sized, 24-bit
  int width = 0, height = 0;     // the window
  int areaX = 0, areaY = 0;      // where the game area's top-left pixel lies in it
  std::string truthJson;
};

// The window size and the area's offset come from the seed unless given. The window must be
// at least 1 x 1; the area may lie partly outside it (that part is clipped).
Capture MakeCapture(std::uint32_t seed, std::optional<std::pair<int, int>> window,
                    std::optional<std::pair<int, int>> offset);

}  // namespace marivo::app
