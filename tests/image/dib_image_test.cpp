#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "image/DibFile.h"
#include "image/DibImage.h"
#include "image/DibImageBMP.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using testing::TempDir;

// Compared in full, so a change to the wording in Create has to be made here too.
constexpr const char* kSizeError = "DibImage::Create : width and height must be greater than zero";

TEST(DibImageCreate, RefusesBadSizesWithTheirMessage) {
  struct Case {
    std::int32_t w, h;
    int bpp;
    const char* error;
  };
  // Two negative sides have a positive product, so INT32_MIN twice shows that each side is checked
  // by itself. INT32_MAX by 1 at 1 bit still needs a row of about 268 million bytes, which is over
  // the ceiling.
  const Case cases[] = {
      {0, 10, 24, kSizeError},
      {10, 0, 24, kSizeError},
      {-1, 5, 24, kSizeError},
      {5, -3, 8, kSizeError},
      {INT32_MIN, INT32_MIN, 24, kSizeError},
      {20000, 20000, 24, "DIBIMAGE_MAX_MEMORY exceeded"},
      {INT32_MAX, INT32_MAX, 24, "DIBIMAGE_MAX_MEMORY exceeded"},
      {INT32_MAX, 1, 1, "DIBIMAGE_MAX_MEMORY exceeded"},
  };
  for (const Case& c : cases) {
    DibImage image;
    EXPECT_EQ(image.Create(c.w, c.h, c.bpp), nullptr) << c.w << "x" << c.h;
    EXPECT_EQ(image.LastError(), c.error) << c.w << "x" << c.h;
    // A refused Create leaves the picture empty: the size reads 0 and row 0 is null instead of
    // pointing at unallocated memory.
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.PixelRow(0), nullptr);
  }
}

TEST(DibImageCreate, NormalisesDepthAndFillsTheHeader) {
  struct Case {
    std::int32_t w, h;
    int bpp, depth;
    std::uint32_t rowSize, entries;
  };
  // The depths 32 and 16 become 24, 3 becomes 4 and 0 becomes 1. Row sizes round up to 4 bytes: 9
  // pixels at 4 bits are 36 bits, or 5 bytes, stored as 8. Palette depths get the full 2, 16 or
  // 256 entries.
  const Case cases[] = {
      {3, 2, 32, 24, 12, 0}, {5, 1, 8, 8, 8, 256}, {2, 2, 16, 24, 8, 0},
      {9, 1, 3, 4, 8, 16},   {33, 2, 0, 1, 8, 2},  {1, 1, 24, 24, 4, 0},
  };
  for (const Case& c : cases) {
    DibImage image;
    std::uint8_t* block = image.Create(c.w, c.h, c.bpp);
    ASSERT_NE(block, nullptr);
    const DibInfoHeader& h = image.Header();
    EXPECT_EQ(h.size, 40u);
    EXPECT_EQ(h.width, c.w);
    EXPECT_EQ(h.height, c.h);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(image.BitsPerPixel(), c.depth);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(image.BytesPerRow(), c.rowSize);
    EXPECT_EQ(h.sizeImage, c.rowSize * c.h);
    EXPECT_EQ(h.xPelsPerMeter, 3780);
    EXPECT_EQ(h.yPelsPerMeter, 3780);
    EXPECT_EQ(h.clrUsed, c.entries);
    EXPECT_EQ(h.clrImportant, 0u);
    EXPECT_EQ(image.HasPalette(), c.entries > 0);
    // For 5 x 1 at 8 bits this is 40 + 256 * 4 + 8 = 1072 bytes.
    EXPECT_EQ(image.BlockSize(), 40 + c.entries * 4 + c.rowSize * c.h);
    // The block starts with the header; palette and pixels are all zero.
    EXPECT_EQ(std::memcmp(block, &h, 40), 0);
    for (std::size_t i = 40; i < image.BlockSize(); ++i) ASSERT_EQ(block[i], 0) << i;
    // Row 0 is the first in memory; rows past the height do not exist.
    EXPECT_EQ(image.PixelRow(0), block + 40 + c.entries * 4);
    // TopRow counts from the other end, so its row 0 is the last one in memory.
    EXPECT_EQ(image.TopRow(0), image.PixelRow(c.h - 1));
    EXPECT_EQ(image.PixelRow(c.h), nullptr);
    EXPECT_EQ(image.PixelRow(-1), nullptr);
  }
}

TEST(DibImageCreate, ReplacesThePreviousPictureAndReleaseEmpties) {
  DibImage image;
  ASSERT_NE(image.Create(4, 4, 24), nullptr);
  // A second Create on the same object needs no Release before it, and its size and depth replace
  // the old ones.
  ASSERT_NE(image.Create(2, 3, 8), nullptr);
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 3);
  EXPECT_TRUE(image.Release());
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.BytesPerRow(), 0u);
  // MakePicture reports a bad size as a null pointer, and without a depth argument it makes a
  // 24-bit picture.
  EXPECT_EQ(MakePicture(0, 3), nullptr);
  DibImagePtr picture = MakePicture(3, 2);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->BitsPerPixel(), 24);
}

// A codec that shares a picture's block frees nothing: the picture stays whole afterwards.
TEST(DibImageShare, SharingImageNeitherFreesNorRecreates) {
  DibImage image;
  ASSERT_NE(image.Create(2, 2, 24), nullptr);
  image.WritePixel(1, 1, 0x00112233);
  {
    DibImageBMP codec(image);
    // Both calls would replace or free memory that belongs to image, so they are refused and the
    // codec keeps showing the 2 x 2 picture.
    EXPECT_FALSE(codec.Release());
    EXPECT_EQ(codec.Create(4, 4, 24), nullptr);
    EXPECT_EQ(codec.Width(), 2);
  }
  // Read after the codec's destructor has run, so this also proves that the destructor left the
  // shared block alone.
  const DibQuad q = image.ReadPixel(1, 1);
  EXPECT_EQ(q.red, 0x33);
  EXPECT_EQ(q.green, 0x22);
  EXPECT_EQ(q.blue, 0x11);
}

TEST(DibImagePixels, TwentyFourBitReadWriteAndOutsidePoints) {
  DibImage image;
  ASSERT_NE(image.Create(3, 2, 24), nullptr);
  image.WritePixel(0, 0, 0x00010203);
  image.WritePixel(2, 1, 0x00A0B0C0);
  // With 3-byte pixels, x = 3 would fall on bytes 9 to 11, the padding of the bottom row. A
  // missing bounds check would show in the padding checks at the end of this test.
  image.WritePixel(3, 0, 0x00FFFFFF);   // outside: ignored
  image.WritePixel(-1, 0, 0x00FFFFFF);  // outside: ignored
  const std::uint8_t* bottom = image.PixelRow(0);
  EXPECT_EQ(bottom[0], 0x01);  // blue first
  EXPECT_EQ(bottom[1], 0x02);
  EXPECT_EQ(bottom[2], 0x03);
  const DibQuad q = image.ReadPixel(2, 1);
  EXPECT_EQ(q.blue, 0xA0);
  EXPECT_EQ(q.green, 0xB0);
  EXPECT_EQ(q.red, 0xC0);
  EXPECT_EQ(q.reserved, 0);
  // Outside points read pixel (0, 0).
  for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, -1}, {INT32_MAX, INT32_MIN}}) {
    const DibQuad o = image.ReadPixel(x, y);
    EXPECT_EQ(o.red, 0x03);
    EXPECT_EQ(o.blue, 0x01);
  }
  // Untouched bytes (the padding and other pixels) stay zero.
  EXPECT_EQ(bottom[9], 0);
  EXPECT_EQ(bottom[11], 0);
}

TEST(DibImagePixels, PalettePicturesPackIndicesAndMapToNearestEntry) {
  struct Case {
    int bpp;
    std::int32_t x;
    std::size_t byte;
    std::uint8_t expected;  // the byte after writing palette entry 1 at x
  };
  // The leftmost pixel takes the highest bits. At 1 bit, x = 9 is the second bit of byte 1, 0x40;
  // at 4 bits, x = 3 is the low half of byte 1, 0x01.
  const Case cases[] = {
      {1, 0, 0, 0x80}, {1, 9, 1, 0x40}, {4, 0, 0, 0x10}, {4, 3, 1, 0x01}, {8, 5, 5, 0x01}};
  for (const Case& c : cases) {
    DibImage image;
    ASSERT_NE(image.Create(12, 1, c.bpp), nullptr);
    DibQuad* pal = image.Palette();
    pal[1] = DibQuad{200, 100, 50, 0};                  // blue, green, red
    // Entry 1 is 0x00C86432 as a colour, and one less in each channel gives 0x00C76331. No entry
    // matches exactly, so the write has to search for the nearest one, and the read returns the
    // entry's colour, not the one written.
    image.WritePixel(c.x, 0, 0x00C86432 - 0x00010101);  // close to entry 1, far from 0
    EXPECT_EQ(image.PixelRow(0)[c.byte], c.expected) << c.bpp << " bpp, x " << c.x;
    const DibQuad q = image.ReadPixel(c.x, 0);
    EXPECT_EQ(q.red, 50);
    EXPECT_EQ(q.green, 100);
    EXPECT_EQ(q.blue, 200);
    // A neighbour is untouched: entry 0, black.
    EXPECT_EQ(image.ReadPixel(c.x ^ 1, 0).blue, 0);
  }
}

TEST(DibImagePixels, NearestPaletteIndexPrefersTheLowerIndexOnATie) {
  DibImage image;
  ASSERT_NE(image.Create(1, 1, 8), nullptr);
  DibQuad* pal = image.Palette();
  // White everywhere else keeps the default black entries from competing with the ones set below.
  for (int i = 0; i < 256; ++i) pal[i] = DibQuad{255, 255, 255, 0};
  pal[7] = DibQuad{10, 20, 30, 0};
  pal[9] = DibQuad{10, 20, 30, 0};
  EXPECT_EQ(image.NearestPaletteIndex(0x000A141E), 7);
  // Equal distance either side: the first one walked wins too.
  pal[3] = DibQuad{0, 0, 2, 0};
  pal[4] = DibQuad{0, 0, 4, 0};
  // Red 3 is one step from red 2 in entry 3 and one step from red 4 in entry 4, so the lower index
  // wins.
  EXPECT_EQ(image.NearestPaletteIndex(0x00000003), 3);
}

// Returns the raw bytes of the file, or an empty vector if it can't be opened, so callers check
// the size before indexing.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number without a bounds check: at + 3 must be inside b. The top byte is
// widened to unsigned before the shift, because as a plain int it could run into the sign bit.
std::uint32_t Le32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(DibImageSave, TwoByTwoPictureIsSeventyBytes) {
  TempDir dir;
  DibImage image;
  ASSERT_NE(image.Create(2, 2, 24), nullptr);
  image.WritePixel(0, 0, 0x00010203);  // bottom-left: blue 1, green 2, red 3
  image.WritePixel(1, 1, 0x00040506);  // top-right
  const std::string path = dir.Path("two.bmp");
  ASSERT_TRUE(image.SaveToFile(path, DIB_TYPE_BMP));
  const std::vector<std::uint8_t> b = ReadAll(path);
  // 14 + 40 + 2 rows * 8 bytes = 70. It is an ASSERT because the reads below index straight into
  // b.
  ASSERT_EQ(b.size(), 70u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32At(b, 2), 70u);
  EXPECT_EQ(Le32At(b, 6), 0u);  // both reserved fields
  EXPECT_EQ(Le32At(b, 10), 54u);
  EXPECT_EQ(Le32At(b, 14), 40u);
  EXPECT_EQ(Le32At(b, 18), 2u);
  EXPECT_EQ(Le32At(b, 22), 2u);
  EXPECT_EQ(b[26] | (b[27] << 8), 1);
  EXPECT_EQ(b[28] | (b[29] << 8), 24);
  EXPECT_EQ(Le32At(b, 30), 0u);
  EXPECT_EQ(Le32At(b, 34), 16u);
  EXPECT_EQ(Le32At(b, 38), 3780u);
  EXPECT_EQ(Le32At(b, 42), 3780u);
  EXPECT_EQ(Le32At(b, 46), 0u);
  EXPECT_EQ(Le32At(b, 50), 0u);
  // Bottom row first, 8 bytes a row (6 pixel bytes, 2 padding).
  const std::vector<std::uint8_t> rows = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 54, b.end()), rows);
  // The temporary .part name must be gone after a successful save.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(DibImageSave, FailuresReportTheirTexts) {
  TempDir dir;
  DibImage image;
  ASSERT_NE(image.Create(2, 2, 24), nullptr);
  DibIOFile file;
  ASSERT_TRUE(file.Open(dir.Path("x.bmp").c_str(), "wb"));
  // The file is open and the picture valid, so the unknown type 2 is the sole reason to fail. The
  // next two checks likewise spoil one condition each.
  EXPECT_FALSE(image.Encode(&file, 2));
  EXPECT_EQ(image.LastError(), "Encode: Unknown format");
  EXPECT_FALSE(image.Encode(nullptr, DIB_TYPE_BMP));
  EXPECT_EQ(image.LastError(), "null file handler");
  DibImage empty;
  EXPECT_FALSE(empty.Encode(&file, DIB_TYPE_BMP));
  EXPECT_EQ(empty.LastError(), "null image!!!");
  // A closed stream takes no bytes: the save is a failure, not a success.
  DibIOFile closed;
  EXPECT_FALSE(image.Encode(&closed, DIB_TYPE_BMP));

  EXPECT_FALSE(image.SaveToFile(dir.Path("missing/folder/x.bmp")));
  EXPECT_FALSE(image.SaveToFile(dir.Path("y.bmp"), 2));
  // A save that fails in encoding leaves neither the target nor its .part file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("y.bmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("y.bmp.part")));
}

TEST(DibImageSave, AFailedSaveKeepsTheFileThatWasThere) {
  TempDir dir;
  const std::string path = dir.Path("rank.bmp");
  { std::ofstream(path) << "old"; }
  DibImage empty;
  // The stream above was closed by its own block, so "old" is on disk before this save fails. The
  // 3 bytes must survive.
  EXPECT_FALSE(empty.SaveToFile(path));
  EXPECT_EQ(ReadAll(path).size(), 3u);
  DibImage image;
  ASSERT_NE(image.Create(1, 1, 24), nullptr);
  EXPECT_TRUE(image.SaveToFile(path));
  // 54 header bytes plus one row of 3 pixel bytes padded to 4.
  EXPECT_EQ(ReadAll(path).size(), 58u);
}

// These return values are what callers get from an unopened file. Tell gives 0 while Size and
// Error give -1, and Close counts as a success because there is nothing to close.
TEST(DibIOFileTest, WithoutAStreamEveryOperationFailsQuietly) {
  DibIOFile file;
  char buffer[4] = {};
  EXPECT_EQ(file.Read(buffer, 1, 4), 0u);
  EXPECT_EQ(file.Write(buffer, 1, 4), 0u);
  EXPECT_EQ(file.Tell(), 0);
  EXPECT_FALSE(file.Seek(0, SEEK_SET));
  EXPECT_FALSE(file.Flush());
  EXPECT_FALSE(file.PutByte(1));
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.Size(), -1);
  EXPECT_EQ(file.Error(), -1);
  EXPECT_EQ(file.GetByte(), -1);
  EXPECT_TRUE(file.Close());
}

TEST(DibIOFileTest, StreamOperationsAndBorrowedStreamStaysOpen) {
  TempDir dir;
  const std::string path = dir.Path("f.bin");
  {
    DibIOFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "w+b"));
    EXPECT_EQ(file.Write("abcdef", 1, 6), 6u);
    EXPECT_TRUE(file.PutByte('g'));
    // The seek is needed as well as useful: a C stream opened for update must be repositioned or
    // flushed between writing and reading.
    EXPECT_TRUE(file.Seek(2, SEEK_SET));
    EXPECT_EQ(file.Size(), 7);
    EXPECT_EQ(file.Tell(), 2);  // Size put the position back
    EXPECT_EQ(file.GetByte(), 'c');
    EXPECT_TRUE(file.Seek(0, SEEK_END));
    // Seeking to the end does not set the end-of-file state; the failed read does, so it comes
    // before the Eof check. Reaching the end is not counted as an error.
    EXPECT_EQ(file.GetByte(), -1);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Error(), 0);
  }
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  {
    // Wrapping an existing stream does not take ownership. Both share one position, so after 'a'
    // is read here the next byte from the raw stream is 'b'.
    DibIOFile borrowed(stream);
    EXPECT_EQ(borrowed.GetByte(), 'a');
    EXPECT_TRUE(borrowed.Close());
  }
  EXPECT_EQ(std::fgetc(stream), 'b');  // still open after Close and destruction
  std::fclose(stream);
}

TEST(DibImageCopy, CopyFromDuplicatesBlockAndDepth) {
  DibImage source;
  ASSERT_NE(source.Create(3, 2, 4), nullptr);
  source.Palette()[5] = DibQuad{1, 2, 3, 0};
  // This is blue 3, green 2, red 1, while entry 5 is blue 1, green 2, red 3. The channels differ
  // by 2, 0, 2 from entry 5 but by 3, 2, 1 from black, so index 5 is stored and red reads back as
  // 3.
  source.WritePixel(2, 1, 0x00030201);
  DibImage copy;
  ASSERT_TRUE(copy.CopyFrom(source));
  EXPECT_EQ(copy.BitsPerPixel(), 4);
  // A different address with equal contents means a deep copy, so changing one picture can't
  // change the other.
  EXPECT_NE(copy.Block(), source.Block());
  EXPECT_EQ(std::memcmp(copy.Block(), source.Block(), source.BlockSize()), 0);
  EXPECT_EQ(copy.ReadPixel(2, 1).red, 3);
}

// The panel compares each look's new picture with the one it holds; only what is shown counts.
TEST(DibImageSame, PixelsDepthAndPaletteCountPaddingDoesNot) {
  const auto picture = [](int w, int h, int bpp) {
    auto p = std::make_unique<DibImage>();
    p->Create(w, h, bpp);
    p->WritePixel(0, 0, 0x00112233);
    return p;
  };
  const struct Case {
    const char* name;
    std::unique_ptr<DibImage> other;
    bool same;
  } cases[] = {
      {"a copy", picture(3, 2, 24), true},
      {"one pixel more blue",
       [&] {
         auto p = picture(3, 2, 24);
         p->WritePixel(2, 1, 0xFF0000);
         return p;
       }(),
       false},
      {"other bytes in the row padding",
       [&] {
         auto p = picture(3, 2, 24);
         p->PixelRow(1)[9] = 7;
         return p;
       }(),
       true},
      {"wider", picture(4, 2, 24), false},
      {"taller", picture(3, 3, 24), false},
      {"palette picture", picture(3, 2, 8), false},
      {"empty", std::make_unique<DibImage>(), false},
  };
  const auto base = picture(3, 2, 24);
  for (const Case& c : cases) {
    EXPECT_EQ(SamePixels(*base, *c.other), c.same) << c.name;
    EXPECT_EQ(SamePixels(*c.other, *base), c.same) << c.name;
  }
  EXPECT_TRUE(SamePixels(DibImage(), DibImage()));
  // Palette pictures of the same indices but another colour behind one.
  auto a = picture(3, 2, 8), b = picture(3, 2, 8);
  EXPECT_TRUE(SamePixels(*a, *b));
  b->Palette()[200].red ^= 1;
  EXPECT_FALSE(SamePixels(*a, *b));
}

}  // namespace
}  // namespace kelvora
