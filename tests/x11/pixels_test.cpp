// Conversion of XImage rows of the layouts a TrueColor server may use into 24-bit rows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/X11Pixels.h"

namespace kelvora::x11 {
namespace {

struct Layout {
  const char* name;
  int bitsPerPixel;
  int byteOrder;
  unsigned long red, green, blue;
  std::vector<unsigned char> row;  // two pixels: (255, 128, 1) then (0, 64, 200)
  std::vector<unsigned char> expected;
};

TEST(ConvertRow, ReadsEveryTrueColorLayout) {
  const std::vector<unsigned char> bgr = {1, 128, 255, 200, 64, 0};
  const Layout layouts[] = {
      {"32 LSB", 32, LSBFirst, 0xFF0000, 0xFF00, 0xFF, {1, 128, 255, 0, 200, 64, 0, 0}, bgr},
      {"32 MSB", 32, MSBFirst, 0xFF0000, 0xFF00, 0xFF, {0, 255, 128, 1, 0, 0, 64, 200}, bgr},
      {"32 LSB, red low",
       32,
       LSBFirst,
       0xFF,
       0xFF00,
       0xFF0000,
       {255, 128, 1, 0, 0, 64, 200, 0},
       bgr},
      {"24 packed LSB", 24, LSBFirst, 0xFF0000, 0xFF00, 0xFF, {1, 128, 255, 200, 64, 0}, bgr},
      {"24 packed MSB", 24, MSBFirst, 0xFF0000, 0xFF00, 0xFF, {255, 128, 1, 0, 64, 200}, bgr},
      // 5-6-5: red 31, green 32, blue 0 | red 0, green 16, blue 25 widen to 255,130,0 | 0,65,206.
      {"16 LSB",
       16,
       LSBFirst,
       0xF800,
       0x07E0,
       0x001F,
       {0x00, 0xFC, 0x19, 0x02},
       {0, 130, 255, 206, 65, 0}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    XImage image{};
    image.width = 2;
    image.height = 1;
    image.bits_per_pixel = l.bitsPerPixel;
    image.byte_order = l.byteOrder;
    image.red_mask = l.red;
    image.green_mask = l.green;
    image.blue_mask = l.blue;
    std::vector<char> data(l.row.begin(), l.row.end());
    image.data = data.data();
    image.bytes_per_line = static_cast<int>(data.size());
    std::vector<std::uint8_t> out(6, 0xEE);
    ConvertRow(image, 0, 2, out.data());
    EXPECT_EQ(out, l.expected);
  }
}

// The usual layout (32 bits, blue lowest, LSB first) over rows of every length up to a few
// blocks of eight pixels: each pixel's three low bytes, in order.
TEST(ConvertRow, UsualLayoutKeepsEveryPixelOfLongRows) {
  for (int width = 0; width <= 83; ++width) {
    SCOPED_TRACE(width);
    std::vector<char> data(static_cast<std::size_t>(width) * 4 + 4);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 37 + 11);
    XImage image{};
    image.width = width;
    image.height = 1;
    image.bits_per_pixel = 32;
    image.byte_order = LSBFirst;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    image.data = data.data();
    image.bytes_per_line = static_cast<int>(data.size());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * 3 + 3, 0xEE);
    ConvertRow(image, 0, width, out.data());
    std::vector<std::uint8_t> expected;
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) expected.push_back(static_cast<std::uint8_t>(data[x * 4 + k]));
    expected.insert(expected.end(), {0xEE, 0xEE, 0xEE});  // nothing written past the row
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace kelvora::x11
