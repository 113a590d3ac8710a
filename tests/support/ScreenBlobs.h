#pragma once
// Patches of one colour on a screenshot: the bounding boxes of the 4-connected regions whose
// pixels lie within a tolerance of a colour, for finding a desktop's own controls (a dialog's
// buttons and switches) where nothing else tells a test their place.
#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora::testing {

// The regions of colour 0xRRGGBB (each channel within tolerance), largest first; a box's right
// and bottom are one past its last pixel.
std::vector<Rect> ColourBlobs(const DibImage& shot, std::uint32_t colour, int tolerance = 0);

}  // namespace kelvora::testing
