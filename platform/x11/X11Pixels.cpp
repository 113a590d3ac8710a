#include "platform/x11/X11Pixels.h"

#include <bit>
#include <cstdint>

#include "platform/PixelRows.h"

namespace kelvora::x11 {

namespace {

struct Channel {
  unsigned long mask = 0;
  int shift = 0;
  unsigned long max = 0;  // mask >> shift

  explicit Channel(unsigned long m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  std::uint8_t Value(unsigned long pixel) const {
    if (!max) return 0;
    const unsigned long v = (pixel & mask) >> shift;
    return max == 255 ? static_cast<std::uint8_t>(v)
                      : static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

unsigned long ReadPixel(const std::uint8_t* p, int bytes, bool msbFirst) {
  unsigned long v = 0;
  if (msbFirst) {
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  } else {
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}

}  // namespace

void ConvertRow(const XImage& image, int y, int width, std::uint8_t* out) {
  const auto* row =
      reinterpret_cast<const std::uint8_t*>(image.data) + std::size_t(y) * image.bytes_per_line;
  const bool msbFirst = image.byte_order == MSBFirst;
  // The usual layout of depth 24: 32-bit pixels, blue in the lowest byte.
  if (image.bits_per_pixel == 32 && !msbFirst && image.red_mask == 0xFF0000 &&
      image.green_mask == 0xFF00 && image.blue_mask == 0xFF) {
    PackBgrxRow(row, width, out);
    return;
  }
  const int bytes = image.bits_per_pixel / 8;
  if (bytes < 1 || bytes > 4 || image.bits_per_pixel % 8) {
    // Bitmaps below 8 bits a pixel are no TrueColor layout; leave the row black.
    for (int x = 0; x < width * 3; ++x) out[x] = 0;
    return;
  }
  const Channel red(image.red_mask), green(image.green_mask), blue(image.blue_mask);
  for (int x = 0; x < width; ++x, row += bytes, out += 3) {
    const unsigned long pixel = ReadPixel(row, bytes, msbFirst);
    out[0] = blue.Value(pixel);
    out[1] = green.Value(pixel);
    out[2] = red.Value(pixel);
  }
}

}  // namespace kelvora::x11
