#pragma once
// The capture of a page drawn at a device scale: the window pixels its natural part is
// resampled from, and the natural tiles resampled from them when a read first reaches them.
// A locked read looks at the same few tiles read after read: a capture of the same part takes
// only the window pixels of the tiles the last one's reads reached, and a tile whose window
// pixels have not changed keeps the natural pixels resampled from them last time. Both give
// every read the pixels a capture and resampling of the whole part would, to the bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"
#include "screen/PageScale.h"

namespace kelvora {

// The side of the square tiles of natural pixels a capture is resampled (or its colours
// mapped) in.
inline constexpr std::int32_t kCaptureTile = 32;

// What a scaled capture was of: the window, its outer rectangle, the far corner of its pixels,
// the natural part taken, the page's scale, and whether colours are mapped. No window: no scaled
// capture to build on.
struct ScaledPart {
  WindowId window = kNoWindow;
  Rect outer, take;
  Point windowEnd;
  PageScale page;
  bool coloursMapped = false;  // the tiles' colours mapped in place after their resampling
  bool operator==(const ScaledPart&) const = default;
};

// Captures the window pixels that natural part part.take of part.page is resampled from into
// the capture state (its windowCapture made ready for the natural pixels, its tiles to be
// resampled). lastDone: the tiles the reads of the last capture reached.
void CaptureScaledPart(const ScaledPart& part, std::vector<std::uint8_t> lastDone);
// Before a read reaches tiles (tl, tt)..(tr, tb) of the capture (both included): when one lies
// outside the window pixels held, the whole part is captured first.
void HoldScaledTiles(std::int64_t tl, std::int64_t tt, std::int64_t tr, std::int64_t tb);
// The natural pixels of tile (in the capture, both corners included; index tells it in
// tileDone): kept when its window pixels are the ones they were resampled from, else resampled.
void ResampleScaledTile(const Rect& tile, std::size_t index);

}  // namespace kelvora
