// Packing 32-bit rows into 24-bit ones, over rows of every length up to a few blocks of the
// widest step and from every byte offset of source and target: the blocks, the narrower
// steps and the tail together keep each pixel's three low bytes in order and write nothing
// past the row (the X11 and the Windows capture both pack through it).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/PixelRows.h"

namespace kelvora {
namespace {

TEST(PackBgrxRow, KeepsEveryPixelOfRowsOfAnyLengthAndAlignment) {
  for (int width = 0; width <= 83; ++width) {
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", offset " << offset);
      std::vector<std::uint8_t> row(std::size_t(width) * 4 + 8);
      for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 37 + 11);
      std::vector<std::uint8_t> out(std::size_t(width) * 3 + 8, 0xEE);
      PackBgrxRow(row.data() + offset, width, out.data() + offset);
      std::vector<std::uint8_t> expected(out.size(), 0xEE);
      for (int x = 0; x < width; ++x)
        for (int k = 0; k < 3; ++k)
          expected[std::size_t(offset + x * 3 + k)] = row[std::size_t(offset + x * 4 + k)];
      EXPECT_EQ(out, expected);
    }
  }
}

}  // namespace
}  // namespace kelvora
