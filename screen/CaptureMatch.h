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
// Each candidate is first tested on one template pixel, sixteen candidates at a time where SSE2
// is there, and compared whole only when that pixel holds.
bool MatchTemplateAt(const DibImage& picture, const DibImage& templ, std::int32_t tolerance,
                     Point& point);

// The same search inside region of picture ((left, top) included, (right, bottom) not), match
// point in the region's coordinates: the search of a crop without copying it. False when the
// region does not lie wholly inside the picture or either picture has a palette.
bool MatchTemplateIn(const DibImage& picture, const Rect& region, const DibImage& templ,
                     std::int32_t tolerance, Point& point);

// The same search without the one-pixel test: every candidate compared pixel by pixel. The
// reference the fast search must always agree with.
bool MatchTemplatePlain(const DibImage& picture, const DibImage& templ, std::int32_t tolerance,
                        Point& point);

}  // namespace kelvora
