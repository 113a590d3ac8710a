#pragma once
// Finding the scale a page is drawn at from the page itself: the anchor templates, drawn at each
// of the page scales, searched in the window's own pixels.
#include <span>

#include "image/DibImage.h"
#include "screen/GameScreen.h"
#include "screen/PageScale.h"

namespace kelvora {

// Searches area (window coordinates, both corners included) of capture, a picture of the whole
// window's own pixels, for one of anchors drawn at one of kPageScales, pixelated or smoothed.
// A place whose pixels agree with the anchor drawn at that scale up to its edges (which
// smoothing and the grid's phase blur) is taken when the natural pixels resampled from it
// there match the anchor at its tolerance. True with the page's scale, its grid and the
// anchor's match point in natural coordinates.
bool FindScaledAnchor(const DibImage& capture, const Rect& area,
                      std::span<const AnchorTemplate> anchors, PageScale& page,
                      Point& naturalMatch);

// Whether an unlocked search that finds no anchor at the natural size looks for the page drawn
// at a device scale: on unless switched off (a phase that finds nothing costs about half a
// millisecond more with it, bench/README.md). Tests that need the natural search alone switch
// it off.
void SeekScaledPages(bool on);
bool SeekingScaledPages();

}  // namespace kelvora
