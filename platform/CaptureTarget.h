#pragma once
// The picture a screen capture of (x1, y1)..(x2, y2), both corners included, is taken into:
// the one in `into` reused when it already is a 24-bit picture of that size (its old pixels
// still there: `reused` true), else a new one, black. False, with `into` empty, for an empty
// rectangle or one too large for a picture. The one check every realisation of
// ScreenService::CaptureScreenInto starts with.
#include <cstdint>

#include "image/DibImage.h"

namespace kelvora {

bool FitCaptureTarget(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      DibImagePtr& into, bool& reused);

}  // namespace kelvora
