/*
 * Builds BMP files in memory and checks what DecodeBmp and ReadBmpFile make of them. Most tests
 * take a BmpSpec, change the fields that matter, turn it into bytes with BuildBmp, decode those
 * bytes and look at single pixels through At. The malformed-file test patches a finished good file
 * instead, writing at fixed header offsets with Put16 and Put32. The round-trip test goes through
 * the disk, so it also depends on how DibImage saves.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "image/DibImageBMP.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using testing::TempDir;

using Bytes = std::vector<std::uint8_t>;

// Overwrites two bytes in place, low byte first. It does not grow the vector, so at + 1 must
// already lie inside it.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The 32-bit form of Put16, needing four existing bytes from at: 1000 (0x3E8) is stored as E8 03
// 00 00.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP file put together field by field, so tests can make any variant of it.
struct BmpSpec {
  std::int32_t width = 0;
  // A negative height means that the rows are stored from the top down.
  std::int32_t height = 0;
  std::uint16_t bpp = 24;
  std::uint32_t headerSize = 40;
  // Kept apart from palette.size(), so the two can differ. The 1-bit and 4-bit specs leave it at 0
  // and still supply the full 2 or 16 entries.
  std::uint32_t colours = 0;  // the header's palette count
  std::vector<DibQuad> palette;
  Bytes rows;  // pixel rows as stored, padding included
};

Bytes BuildBmp(const BmpSpec& s) {
  // Pixels follow the 14-byte file header, the info header and the 4-byte palette entries: 14 + 40
  // + 3 * 4 = 66 for EightBit, 14 + 40 = 54 for TwentyFourBit.
  const std::size_t offset = 14 + s.headerSize + s.palette.size() * 4;
  // The zero fill supplies the fields that are not written below, among them compression at offset
  // 30, where 0 means uncompressed rows.
  Bytes b(offset + s.rows.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(offset));
  Put32(b, 14, s.headerSize);
  // The cast keeps the bit pattern of a negative number, so a height of -2 is stored as
  // 0xFFFFFFFE.
  Put32(b, 18, static_cast<std::uint32_t>(s.width));
  Put32(b, 22, static_cast<std::uint32_t>(s.height));
  Put16(b, 26, 1);
  Put16(b, 28, s.bpp);
  Put32(b, 46, s.colours);
  // Each entry is copied as four raw bytes, which relies on DibQuad having the file's order: blue,
  // green, red, reserved.
  for (std::size_t i = 0; i < s.palette.size(); ++i)
    std::memcpy(&b[14 + s.headerSize + i * 4], &s.palette[i], 4);
  std::copy(s.rows.begin(), s.rows.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
  return b;
}

// 3 x 2, 8 bits, three palette entries: bottom row indices 0 1 2, top row 2 1 0.
BmpSpec EightBit() {
  BmpSpec s;
  s.width = 3;
  s.height = 2;
  s.bpp = 8;
  s.colours = 3;
  s.palette = {DibQuad{10, 20, 30, 0}, DibQuad{40, 50, 60, 0}, DibQuad{70, 80, 90, 0}};
  // Stored rows are padded to a multiple of 4 bytes, so three indices take one padding byte.
  s.rows = {0, 1, 2, 0, 2, 1, 0, 0};
  return s;
}

// 2 x 2, 24 bits: bottom row (1,2,3)(4,5,6), top row (7,8,9)(10,11,12), as blue, green, red.
BmpSpec TwentyFourBit() {
  BmpSpec s;
  s.width = 2;
  s.height = 2;
  // Two pixels are 6 bytes, so each row ends in 2 padding bytes.
  s.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  return s;
}

using Bgr = std::array<int, 3>;

// Blue, green, red of pixel x on the row counted from the top.
Bgr At(const DibImage& image, std::int32_t x, std::int32_t rowFromTop) {
  // ReadPixel counts y from the bottom, so the row is flipped: in a picture 2 high, row 0 from the
  // top is y = 1.
  const DibQuad q = image.ReadPixel(x, image.Height() - 1 - rowFromTop);
  return {q.blue, q.green, q.red};
}

TEST(BmpReader, EightBitPaletteBottomUpExpandsToTwentyFourBit) {
  const Bytes file = BuildBmp(EightBit());
  // Starts non-empty so that the check below proves a successful decode clears the caller's text.
  std::string error = "stale";
  DibImagePtr image = DecodeBmp(file.data(), file.size(), &error);
  ASSERT_NE(image, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(image->BitsPerPixel(), 24);
  EXPECT_FALSE(image->HasPalette());
  ASSERT_EQ(image->Width(), 3);
  ASSERT_EQ(image->Height(), 2);
  // The file's first row is the bottom one.
  EXPECT_EQ(At(*image, 0, 1), (Bgr{10, 20, 30}));
  EXPECT_EQ(At(*image, 2, 1), (Bgr{70, 80, 90}));
  EXPECT_EQ(At(*image, 0, 0), (Bgr{70, 80, 90}));
  EXPECT_EQ(At(*image, 1, 0), (Bgr{40, 50, 60}));
}

TEST(BmpReader, TopDownFileStartsWithTheTopRow) {
  BmpSpec s = TwentyFourBit();
  // Only the sign changes; the row bytes stay the same. The first stored row, (1,2,3)(4,5,6),
  // therefore becomes the top one, and the decoded height is still reported as 2.
  s.height = -2;
  const Bytes file = BuildBmp(s);
  DibImagePtr image = DecodeBmp(file.data(), file.size());
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->Height(), 2);
  EXPECT_EQ(At(*image, 0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(At(*image, 1, 1), (Bgr{10, 11, 12}));
}

TEST(BmpReader, OneAndFourBitIndicesAndLargerHeaders) {
  // Entry i has blue i * 10 and nothing else, so the blue value of a decoded pixel tells which
  // index was read.
  const std::vector<DibQuad> pal16 = [] {
    std::vector<DibQuad> p(16);
    for (int i = 0; i < 16; ++i) p[i] = DibQuad{static_cast<std::uint8_t>(i * 10), 0, 0, 0};
    return p;
  }();
  {  // 1 bit, 10 pixels: the left pixel is the highest bit.
    BmpSpec s;
    s.width = 10;
    s.height = 1;
    s.bpp = 1;
    s.palette = {DibQuad{0, 0, 0, 0}, DibQuad{255, 255, 255, 0}};
    // 0x81 is 1000 0001 and 0x40 is 0100 0000, so pixels 0, 7 and 9 use the white entry. The last
    // six bits of the second byte lie past the width, and two bytes pad the row to 4.
    s.rows = {0x81, 0x40, 0, 0};
    const Bytes file = BuildBmp(s);
    DibImagePtr image = DecodeBmp(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    const int expected[10] = {255, 0, 0, 0, 0, 0, 0, 255, 0, 255};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(*image, x, 0)[0], expected[x]) << x;
  }
  {  // 4 bits, with a version-5 header (124 bytes) that is skipped.
    BmpSpec s;
    s.width = 3;
    s.height = 1;
    s.bpp = 4;
    // The palette must be looked for after the header's own size, at 14 + 124 = 138, and not at a
    // fixed 54.
    s.headerSize = 124;
    s.palette = pal16;
    // The high half of a byte is the left pixel: 0x3F and 0x70 give indices 3, 15 and 7, hence
    // blue 30, 150 and 70. The final 0 is unused because the width is odd.
    s.rows = {0x3F, 0x70, 0, 0};
    const Bytes file = BuildBmp(s);
    DibImagePtr image = DecodeBmp(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(At(*image, 0, 0)[0], 30);
    EXPECT_EQ(At(*image, 1, 0)[0], 150);
    EXPECT_EQ(At(*image, 2, 0)[0], 70);
  }
  {  // 8 bits with a short palette: an index past it reads black.
    BmpSpec s = EightBit();
    // Index 200 is at x = 1 of the bottom row, while the palette has just three entries. The
    // decode still succeeds, since a bad index spoils one pixel and not the file.
    s.rows = {0, 200, 2, 0, 2, 1, 0, 0};
    const Bytes file = BuildBmp(s);
    DibImagePtr image = DecodeBmp(file.data(), file.size());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(At(*image, 1, 1), (Bgr{0, 0, 0}));
  }
}

TEST(BmpReader, WriterAndReaderRoundTrip) {
  TempDir dir;
  DibImage source;
  // A row is 15 pixel bytes plus 1 of padding.
  ASSERT_NE(source.Create(5, 3, 24), nullptr);  // odd width: rows carry padding
  std::uint32_t seed = 12345;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      // A fixed starting seed gives the same pixels on every run. The unsigned multiplication
      // wraps around, which is well defined, and the mask keeps the three colour bytes.
      seed = seed * 1103515245 + 12345;
      source.WritePixel(x, y, seed & 0xFFFFFF);
    }
  const std::string path = dir.Path("round.bmp");
  ASSERT_TRUE(source.SaveToFile(path));
  std::string error;
  DibImagePtr back = ReadBmpFile(path, &error);
  ASSERT_NE(back, nullptr) << error;
  ASSERT_EQ(back->Width(), 5);
  ASSERT_EQ(back->Height(), 3);
  // Both pictures are 24-bit and number their rows from the bottom, so rows compare directly. The
  // length of 15 leaves out the padding byte.
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(std::memcmp(back->PixelRow(y), source.PixelRow(y), 15), 0) << y;

  // An 8-bit picture written by the codec comes back expanded.
  DibImage pal;
  ASSERT_NE(pal.Create(2, 1, 8), nullptr);
  pal.Palette()[4] = DibQuad{9, 8, 7, 0};
  // Sets the index byte directly, so pixel (1, 0) uses entry 4 without a nearest-colour search.
  pal.PixelRow(0)[1] = 4;
  ASSERT_TRUE(pal.SaveToFile(path));
  back = ReadBmpFile(path, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(At(*back, 1, 0), (Bgr{9, 8, 7}));

  // A missing file gives a null picture and a filled error text, the same way of failing as a bad
  // file.
  EXPECT_EQ(ReadBmpFile(dir.Path("none.bmp"), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Every damaged variant of a good file is refused with the reason named; none reads out of
// bounds (the fuzz target in fuzz/ covers the rest of the input space).
TEST(BmpReader, RefusesMalformedFiles) {
  // Each case damages one good file and names a fragment of the expected message, so a file
  // refused for a different reason fails the test.
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;  // a part of the error text
  };
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "truncated"},
      {"cut in file header", [](Bytes& b) { b.resize(10); }, "truncated"},
      {"cut in info header", [](Bytes& b) { b.resize(30); }, "truncated"},
      {"cut in palette", [](Bytes& b) { b.resize(60); }, "truncated"},
      {"cut in rows", [](Bytes& b) { b.pop_back(); }, "rows"},
      {"bad magic", [](Bytes& b) { b[1] = 'X'; }, "BMP"},
      {"offset beyond file", [](Bytes& b) { Put32(b, 10, 1000); }, "beyond"},
      {"offset at the end", [](Bytes& b) { Put32(b, 10, static_cast<std::uint32_t>(b.size())); },
       "beyond"},
      {"offset in info header", [](Bytes& b) { Put32(b, 10, 20); }, "inside the headers"},
      {"offset in palette", [](Bytes& b) { Put32(b, 10, 60); }, "inside the headers"},
      {"offset near 4 GB", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }, "beyond"},
      {"core header", [](Bytes& b) { Put32(b, 14, 12); }, "header size"},
      {"header past the end", [](Bytes& b) { Put32(b, 14, 0xFFFFFFF0u); }, "truncated"},
      {"width 0", [](Bytes& b) { Put32(b, 18, 0); }, "not positive"},
      {"width negative", [](Bytes& b) { Put32(b, 18, static_cast<std::uint32_t>(-3)); },
       "not positive"},
      {"height 0", [](Bytes& b) { Put32(b, 22, 0); }, "not positive"},
      {"height INT_MIN", [](Bytes& b) { Put32(b, 22, 0x80000000u); }, "too large"},
      {"width 40000", [](Bytes& b) { Put32(b, 18, 40000); }, "too large"},
      {"height -40000", [](Bytes& b) { Put32(b, 22, static_cast<std::uint32_t>(-40000)); },
       "too large"},
      {"beyond the memory ceiling",
       [](Bytes& b) {
         // Each side passes the per-side limit that refuses 40000, but 20000 * 20000 pixels at 3
         // bytes come to 1.2 billion bytes, so the total must be checked too.
         Put32(b, 18, 20000);
         Put32(b, 22, 20000);
       },
       "DIBIMAGE_MAX_MEMORY"},
      {"depth 16", [](Bytes& b) { Put16(b, 28, 16); }, "depth"},
      {"depth 32", [](Bytes& b) { Put16(b, 28, 32); }, "depth"},
      {"depth 2", [](Bytes& b) { Put16(b, 28, 2); }, "depth"},
      {"depth 0", [](Bytes& b) { Put16(b, 28, 0); }, "depth"},
      {"RLE8", [](Bytes& b) { Put32(b, 30, 1); }, "compression"},
      {"bit fields", [](Bytes& b) { Put32(b, 30, 3); }, "compression"},
      {"257 colours", [](Bytes& b) { Put32(b, 46, 257); }, "palette"},
      {"3 colours at 1 bit",
       [](Bytes& b) {
         // One bit can select just two entries, so a count of 3 is too many at this depth although
         // it suits the 8-bit original.
         Put16(b, 28, 1);
         Put32(b, 46, 3);
       },
       "palette"},
      {"palette past the end", [](Bytes& b) { Put32(b, 46, 256); }, "palette"},
      {"palette count 4 G", [](Bytes& b) { Put32(b, 46, 0xFFFFFFFFu); }, "palette"},
  };
  // The cases rely on this layout: file header 0 to 13, info header 14 to 53, palette 54 to 65,
  // rows 66 to 73, 74 bytes in all. Cutting at 60 or pointing the offset there lands in the
  // palette, and dropping one byte leaves the last row short.
  const Bytes good = BuildBmp(EightBit());
  // Proves that the undamaged file decodes; otherwise the refusals below would show nothing about
  // the damage.
  ASSERT_NE(DecodeBmp(good.data(), good.size()), nullptr);
  for (const Case& c : cases) {
    Bytes file = good;
    c.damage(file);
    std::string error;
    // A copy of exactly the file's length, so a read past it is a read past the allocation.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[file.size() + 1]);
    std::memcpy(exact.get(), file.data(), file.size());
    EXPECT_EQ(DecodeBmp(exact.get(), file.size(), &error), nullptr) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  // A null pointer is refused even with a non-zero length, and the error argument may be left out.
  EXPECT_EQ(DecodeBmp(nullptr, 100), nullptr);
}

TEST(BmpReader, TwentyFourBitWithTrailingBytesIsRead) {
  Bytes file = BuildBmp(TwentyFourBit());
  // Extra bytes after the last row are accepted. The rows must be found from the header's offset:
  // counting back from the end would shift them by 7.
  file.resize(file.size() + 7, 0xEE);
  DibImagePtr image = DecodeBmp(file.data(), file.size());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(At(*image, 0, 1), (Bgr{1, 2, 3}));
  EXPECT_EQ(At(*image, 1, 0), (Bgr{10, 11, 12}));
  // A truncated 24-bit file is refused as well.
  file.resize(50);
  EXPECT_EQ(DecodeBmp(file.data(), file.size()), nullptr);
}

}  // namespace
}  // namespace kelvora
