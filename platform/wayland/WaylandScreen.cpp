#include "platform/wayland/WaylandScreen.h"

#include <algorithm>
#include <cstring>

#include "platform/CaptureTarget.h"
#include "platform/PixelRows.h"

namespace kelvora::wayland {

namespace {

void Blacken(DibImage& picture) {
  for (std::int32_t row = 0; row < picture.Height(); ++row)
    std::memset(picture.PixelRow(row), 0, picture.BytesPerRow());
}

}  // namespace

void CopyFrameInto(const WaylandFrame& frame, std::int32_t x1, std::int32_t y1, DibImage& picture) {
  if (!frame.pixels || frame.width <= 0 || frame.height <= 0 ||
      frame.stride < std::int64_t{frame.width} * 4)
    return;
  const std::int64_t left = std::max<std::int64_t>(x1, 0);
  const std::int64_t top = std::max<std::int64_t>(y1, 0);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{x1} + picture.Width(), frame.width);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{y1} + picture.Height(), frame.height);
  if (left >= right || top >= bottom) return;
  const int width = static_cast<int>(right - left);
  for (std::int64_t y = top; y < bottom; ++y) {
    const std::uint8_t* from = frame.pixels.get() + y * frame.stride + left * 4;
    std::uint8_t* to = picture.TopRow(static_cast<std::int32_t>(y - y1)) + (left - x1) * 3;
    PackBgrxRow(from, width, to);
  }
}

bool WaylandScreen::CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                      std::int32_t y2, DibImagePtr& into) {
  bool reused = false;
  if (!FitCaptureTarget(x1, y1, x2, y2, into, reused)) return false;
  WaylandFrame frame;
  const bool have = backend_.Running() && backend_.LatestFrame(frame);
  const bool covers = have && x1 >= 0 && y1 >= 0 && x2 < frame.width && y2 < frame.height;
  // A reused picture still holds the last capture's pixels where this one shows none.
  if (reused && !covers) Blacken(*into);
  if (have) CopyFrameInto(frame, x1, y1, *into);
  return true;
}

}  // namespace kelvora::wayland
