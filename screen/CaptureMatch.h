#pragma once
// The exhaustive template search behind MatchTemplate, apart from the process-wide state so
// that it can be measured and tested on its own.
#include <cstdint>

#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora {

// Searches templ in picture, candidates row by row from the top and left to right within a
// row; the first candidate whose every pixel lies within tolerance per channel wins and point
// gets its centre. Palette pictures compare exactly. False (point untouched) when none does.
bool MatchTemplateAt(const DibImage& picture, const DibImage& templ, std::int32_t tolerance,
                     Point& point);

}  // namespace kelvora
