#pragma once
// Finding the game on a colour-managed screen, whose colours are not the templates' (see
// ColourMap.h): an anchor template found by the pattern of its colours, not their values, and
// the map from the screen's colours back to the page's learned from it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "image/DibImage.h"
#include "screen/ColourMap.h"
#include "screen/GameScreen.h"

namespace kelvora {

struct ColourMatch {
  Point match;                    // the anchor's match point, in the capture's coordinates
  std::vector<ColourPair> pairs;  // each of its colours and the one the screen shows for it
  ColourMap map;                  // learned from them
};

// Searches area (capture coordinates, both corners included) of capture, a picture of the
// screen's own colours at the page's natural size, for one of anchors as a colour-managed
// screen shows it: where all pixels of one colour of the template show one colour (within a
// few levels), different ones different ones, and a map fitted to those pairs takes every one
// of the anchor's pixels to its own colour within the anchor's tolerance. The first such place
// in the order of anchors, then reading order.
std::optional<ColourMatch> FindAnchorAnyColours(const DibImage& capture, const Rect& area,
                                                std::span<const AnchorTemplate> anchors);
// The same, the whole pattern compared at every place (FindAnchorAnyColours first tests a few
// of its pixels, sixteen places at a time): what the fast search is tested against.
std::optional<ColourMatch> FindAnchorAnyColoursPlain(const DibImage& capture, const Rect& area,
                                                     std::span<const AnchorTemplate> anchors);

// A fingerprint of area's pixels (capture coordinates, both corners included, clipped to the
// capture): areas whose pixels differ have different ones but for a chance in 2^64.
std::uint64_t AreaFingerprint(const DibImage& capture, const Rect& area);

// The map that fits pairs best, of the screen curves a monitor may have, when it takes every
// pair within tolerance; nothing otherwise.
std::optional<ColourMap> FitScreenColours(std::span<const ColourPair> pairs,
                                          std::int32_t tolerance);

}  // namespace kelvora
