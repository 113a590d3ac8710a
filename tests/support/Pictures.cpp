#include "tests/support/Pictures.h"

namespace kelvora::testing {

DibImagePtr FilledPicture(std::int32_t width, std::int32_t height, std::uint32_t colour) {
  DibImagePtr picture = MakePicture(width, height);
  if (!picture) return nullptr;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) picture->WritePixel(x, y, colour);
  return picture;
}

}  // namespace kelvora::testing
