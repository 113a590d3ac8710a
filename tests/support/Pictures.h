#pragma once
// Pictures a test or a benchmark draws its cases from.
#include <cstdint>

#include "image/DibImage.h"

namespace kelvora::testing {

// A 24-bit picture of width x height pixels, all of one colour (as DibImage::WritePixel takes
// it); nullptr when a side is not positive.
DibImagePtr FilledPicture(std::int32_t width, std::int32_t height, std::uint32_t colour);

}  // namespace kelvora::testing
