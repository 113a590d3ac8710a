#include "platform/CaptureTarget.h"

#include <cstdint>
#include <limits>

namespace kelvora {

bool FitCaptureTarget(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      DibImagePtr& into, bool& reused) {
  const std::int64_t width = std::int64_t(x2) - x1 + 1, height = std::int64_t(y2) - y1 + 1;
  if (x2 < x1 || y2 < y1 || width > std::numeric_limits<std::int32_t>::max() ||
      height > std::numeric_limits<std::int32_t>::max()) {
    into.reset();
    return false;
  }
  reused = FitPicture(into, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  if (!into || into->Empty()) {
    into.reset();
    return false;
  }
  return true;
}

}  // namespace kelvora
