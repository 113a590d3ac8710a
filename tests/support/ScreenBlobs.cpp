#include "tests/support/ScreenBlobs.h"

#include <algorithm>
#include <cstdlib>

namespace kelvora::testing {

std::vector<Rect> ColourBlobs(const DibImage& shot, std::uint32_t colour, int tolerance) {
  const int w = shot.Width(), h = shot.Height();
  const int r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
  std::vector<std::uint8_t> in(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = shot.TopRow(y);
    for (int x = 0; x < w; ++x, p += 3)
      in[static_cast<std::size_t>(y) * w + x] = std::abs(p[2] - r) <= tolerance &&
                                                std::abs(p[1] - g) <= tolerance &&
                                                std::abs(p[0] - b) <= tolerance;
  }
  std::vector<Rect> blobs;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!in[start]) continue;
    Rect box{start % w, start / w, start % w + 1, start / w + 1};
    in[start] = 0;
    stack.push_back(start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % w, y = at / w;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
      const int next[4] = {x > 0 ? at - 1 : -1, x + 1 < w ? at + 1 : -1, y > 0 ? at - w : -1,
                           y + 1 < h ? at + w : -1};
      for (int n : next)
        if (n >= 0 && in[n]) {
          in[n] = 0;
          stack.push_back(n);
        }
    }
    blobs.push_back(box);
  }
  std::sort(blobs.begin(), blobs.end(), [](const Rect& a, const Rect& b) {
    return a.Width() * a.Height() > b.Width() * b.Height();
  });
  return blobs;
}

}  // namespace kelvora::testing
