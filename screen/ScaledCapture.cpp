// A scaled page's capture: only the window pixels the reads reach, and only the tiles whose
// window pixels changed resampled again.
#include "screen/ScaledCapture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/Platform.h"
#include "screen/Capture.h"

namespace kelvora {

namespace {

// Window pixels around those a natural pixel covers that undoing the smoothing reads.
constexpr std::int32_t kMargin = 3;

constexpr Rect kNone{0, 0, -1, -1};

bool Empty(const Rect& r) {
  return r.right < r.left || r.bottom < r.top;
}

// The tiles of the capture (both corners included) and the natural pixels they cover (inside
// the part taken).
Rect TilesOf(const CaptureState& cap) {
  const std::int32_t down = static_cast<std::int32_t>(
      cap.tilesAcross > 0 ? cap.tileDone.size() / static_cast<std::size_t>(cap.tilesAcross) : 0);
  return {0, 0, cap.tilesAcross - 1, down - 1};
}
Rect NaturalOfTiles(const Rect& tiles, const Rect& take) {
  return {take.left + tiles.left * kCaptureTile, take.top + tiles.top * kCaptureTile,
          std::min(take.left + (tiles.right + 1) * kCaptureTile - 1, take.right),
          std::min(take.top + (tiles.bottom + 1) * kCaptureTile - 1, take.bottom)};
}

// The smallest rectangle of the tiles set in done (across a row); none when none is.
Rect TilesSet(const std::vector<std::uint8_t>& done, std::int32_t across) {
  Rect r = kNone;
  if (across <= 0) return r;
  for (std::size_t i = 0; i < done.size(); ++i) {
    if (!done[i]) continue;
    const std::int32_t x = static_cast<std::int32_t>(i % static_cast<std::size_t>(across));
    const std::int32_t y = static_cast<std::int32_t>(i / static_cast<std::size_t>(across));
    r = Empty(r) ? Rect{x, y, x, y}
                 : Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x),
                        std::max(r.bottom, y)};
  }
  return r;
}

// Captures the window pixels the natural pixels of tiles are resampled from (with the few
// around them that undoing the smoothing reads, inside the window) into scaledCapture.
bool CaptureTiles(CaptureState& cap, const Rect& tiles) {
  const ScaledPart& p = cap.scaledPart;
  const Rect c = p.page.Covering(NaturalOfTiles(tiles, p.take));
  const Rect from{std::max(c.left - kMargin, 0), std::max(c.top - kMargin, 0),
                  std::min(c.right + kMargin, p.windowEnd.x),
                  std::min(c.bottom + kMargin, p.windowEnd.y)};
  WindowService* windows = ThePlatform().windows;
  if (!windows) return false;
  CaptureScreenRectInto(windows->Root(), p.outer.left + from.left, p.outer.top + from.top,
                        p.outer.left + from.right, p.outer.top + from.bottom, cap.scaledCapture);
  cap.scaledOrigin = {from.left, from.top};
  cap.scaledHeld = tiles;
  return cap.scaledCapture != nullptr;
}

// Whether the window pixels of rectangle r (window coordinates, taken to the edges of the
// pictures) are the same in scaledBefore and scaledCapture, which lie at the same place. With
// wholeRows, r's rows are compared across the whole picture, as one block of memory.
bool Unchanged(const CaptureState& cap, const Rect& r, bool wholeRows) {
  const DibImage& now = *cap.scaledCapture;
  const DibImage& before = *cap.scaledBefore;
  const std::int32_t t = std::clamp(r.top - cap.scaledOrigin.y, 0, now.Height() - 1);
  const std::int32_t b = std::clamp(r.bottom - cap.scaledOrigin.y, 0, now.Height() - 1);
  if (wholeRows) {
    // Rows lie evenly spaced in one block; its first byte is that of the top or the bottom row.
    const std::uint8_t* first = std::min(now.TopRow(t), now.TopRow(b));
    const std::uint8_t* last = std::max(now.TopRow(t), now.TopRow(b));
    const std::size_t bytes = static_cast<std::size_t>(last - first) + 3 * now.Width();
    return std::memcmp(first, std::min(before.TopRow(t), before.TopRow(b)), bytes) == 0;
  }
  const std::int32_t l = std::clamp(r.left - cap.scaledOrigin.x, 0, now.Width() - 1);
  const std::int32_t rt = std::clamp(r.right - cap.scaledOrigin.x, 0, now.Width() - 1);
  const std::size_t bytes = 3 * static_cast<std::size_t>(rt - l + 1);
  for (std::int32_t y = t; y <= b; ++y)
    if (std::memcmp(now.TopRow(y) + 3 * l, before.TopRow(y) + 3 * l, bytes) != 0) return false;
  return true;
}

}  // namespace

void CaptureScaledPart(const ScaledPart& part, std::vector<std::uint8_t> lastDone) {
  CaptureState& cap = TheCaptureState();
  const bool same = part.window != kNoWindow && cap.scaledPart == part;
  // Colours mapped in place leave no natural pixels to keep.
  const bool keepable = same && !part.coloursMapped;
  // The last capture's pixels, and which tiles hold the natural pixels resampled from them.
  std::swap(cap.scaledCapture, cap.scaledBefore);
  cap.scaledBeforeOrigin = cap.scaledOrigin;
  cap.scaledPart = part;
  cap.keepTiles = false;
  const Rect& take = part.take;
  FitPicture(cap.windowCapture, take.right - take.left + 1, take.bottom - take.top + 1);
  if (!cap.windowCapture) {
    cap.scaledPart = {};
    cap.tileDone.clear();
    return;
  }
  cap.tilesAcross = (cap.windowCapture->Width() + kCaptureTile - 1) / kCaptureTile;
  cap.tileDone.assign(
      static_cast<std::size_t>(cap.tilesAcross) *
          static_cast<std::size_t>((cap.windowCapture->Height() + kCaptureTile - 1) / kCaptureTile),
      0);
  const bool known = same && lastDone.size() == cap.tileDone.size();
  const Rect reached = known ? TilesSet(lastDone, cap.tilesAcross) : kNone;
  const bool keep = known && keepable;
  cap.tileKept = keep ? std::move(lastDone) : std::vector<std::uint8_t>{};
  cap.tileRowSame.assign(keep ? cap.tileDone.size() / static_cast<std::size_t>(cap.tilesAcross) : 0,
                         -1);
  if (!CaptureTiles(cap, Empty(reached) ? TilesOf(cap) : reached)) {
    cap.scaledPart = {};
    cap.windowCapture.reset();
    cap.tileDone.clear();
    return;
  }
  cap.resampler.Prepare(part.page, take);
  const DibImage* before = cap.scaledBefore.get();
  cap.keepTiles = keep && before && before->Width() == cap.scaledCapture->Width() &&
                  before->Height() == cap.scaledCapture->Height() &&
                  cap.scaledBeforeOrigin == cap.scaledOrigin;
}

void HoldScaledTiles(std::int64_t tl, std::int64_t tt, std::int64_t tr, std::int64_t tb) {
  CaptureState& cap = TheCaptureState();
  const Rect& h = cap.scaledHeld;
  if (tl >= h.left && tt >= h.top && tr <= h.right && tb <= h.bottom) return;
  // The whole part; the tiles done so far keep what they read (the next capture's extent takes
  // them in), none is kept from the last capture from here on.
  ++cap.scaledWidened;
  cap.keepTiles = false;
  if (!CaptureTiles(cap, TilesOf(cap))) {
    cap.scaledPart = {};
    cap.tileDone.clear();  // nothing to resample from: the capture reads as it is
  }
}

void ResampleScaledTile(const Rect& tile, std::size_t index) {
  CaptureState& cap = TheCaptureState();
  const Rect natural{cap.origin.x + tile.left, cap.origin.y + tile.top, cap.origin.x + tile.right,
                     cap.origin.y + tile.bottom};
  if (cap.keepTiles && index < cap.tileKept.size() && cap.tileKept[index]) {
    // The window rows of the tile's row of tiles first, once: on a screen that did not change
    // the one comparison settles every tile of the row.
    const std::size_t row = index / static_cast<std::size_t>(cap.tilesAcross);
    std::int8_t& rowSame = cap.tileRowSame[row];
    if (rowSame < 0) {
      const Rect across{cap.origin.x, natural.top, cap.origin.x + cap.windowCapture->Width() - 1,
                        natural.bottom};
      rowSame = Unchanged(cap, cap.resampler.Reads(across), true) ? 1 : 0;
    }
    if (rowSame == 1 || Unchanged(cap, cap.resampler.Reads(natural), false)) {
      ++cap.tilesKept;
      return;
    }
  }
  ++cap.tilesResampled;
  cap.resampler.Resample(*cap.scaledCapture, cap.scaledOrigin, natural, *cap.windowCapture);
}

}  // namespace kelvora
