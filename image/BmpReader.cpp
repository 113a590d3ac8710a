// Reading BMP files into 24-bit pictures: the resource bitmaps and "rank.bmp". Every field is
// checked against the file's length before it is used, so a damaged file is refused with a
// reason and never read past its end.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "image/DibImageBMP.h"

namespace kelvora {

namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint64_t kInfoHeaderSize = 40;
constexpr std::int64_t kMaxSide = 30000;

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be shifted
  // into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

DibImagePtr Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return nullptr;
}

// The palette index of pixel x in a row of 1, 4 or 8 bits per pixel.
unsigned IndexAt(const std::uint8_t* row, std::int64_t x, unsigned bpp) {
  // The leftmost pixel sits in the highest bits: at 4 bits, pixel 5 is the low half of byte 2; at
  // 1 bit, pixel 10 is bit 5 of byte 1.
  switch (bpp) {
    case 8:
      return row[x];
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    default:
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
  }
}

}  // namespace

DibImagePtr DecodeBmp(const std::uint8_t* data, std::size_t size, std::string* error) {
  // At least 54 bytes must be there, so the fixed header fields below can be read without further
  // checks.
  if (!data || size < kFileHeaderSize + kInfoHeaderSize)
    return Fail(error, "truncated file: no room for the headers");
  if (data[0] != 'B' || data[1] != 'M') return Fail(error, "not a BMP file");
  const std::uint64_t pixelOffset = Le32(data + 10);

  const std::uint8_t* info = data + kFileHeaderSize;
  const std::uint64_t headerSize = Le32(info);
  if (headerSize < kInfoHeaderSize) return Fail(error, "unsupported info header size");
  if (kFileHeaderSize + headerSize > size) return Fail(error, "truncated file: info header");

  // Width and height are signed in the file. Holding them in 64 bits lets even the lowest 32-bit
  // height be negated below without overflow.
  const std::int64_t width = static_cast<std::int32_t>(Le32(info + 4));
  const std::int64_t rawHeight = static_cast<std::int32_t>(Le32(info + 8));
  const unsigned bpp = Le16(info + 14);
  const std::uint32_t compression = Le32(info + 16);
  const std::uint64_t colours = Le32(info + 32);

  if (width <= 0 || rawHeight == 0) return Fail(error, "width or height not positive");
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -rawHeight : rawHeight;
  if (width > kMaxSide || height > kMaxSide) return Fail(error, "picture too large");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return Fail(error, "unsupported depth");
  if (compression != 0) return Fail(error, "unsupported compression");

  // The picture this file becomes must fit the image buffer's ceiling.
  const std::uint64_t outRow = ((static_cast<std::uint64_t>(width) * 24 + 31) / 32) * 4;
  // MakePicture would refuse such a size too, but its null carries no reason; this check names one
  // before anything is allocated.
  if (kInfoHeaderSize + outRow * static_cast<std::uint64_t>(height) > DIBIMAGE_MAX_MEMORY)
    return Fail(error, "picture too large: DIBIMAGE_MAX_MEMORY exceeded");

  std::uint64_t paletteCount = 0;
  if (bpp <= 8) {
    const std::uint64_t most = 1ull << bpp;
    if (colours > most) return Fail(error, "palette larger than the depth allows");
    // A count of zero stands for the full palette, 16 entries at 4 bits per pixel. The limit
    // checked above also keeps the entries within palette[256].
    paletteCount = colours ? colours : most;
  }
  // The header's own stated size is used, so the extra fields of a header longer than 40 bytes are
  // skipped.
  const std::uint64_t paletteStart = kFileHeaderSize + headerSize;
  const std::uint64_t paletteEnd = paletteStart + paletteCount * 4;
  if (paletteEnd > size) return Fail(error, "truncated file: palette");
  // A gap between the palette and the pixels is accepted, an overlap is not.
  if (pixelOffset < paletteEnd) return Fail(error, "pixel offset inside the headers");
  if (pixelOffset >= size) return Fail(error, "pixel offset beyond the file");

  // Rows are padded to four bytes: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 = 2, so a row
  // takes 8 bytes.
  const std::uint64_t rowSize = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  // pixelOffset is below size by now, so the subtraction cannot wrap. With all rows known to fit,
  // the copy loop needs no bounds checks on the source.
  if (rowSize * static_cast<std::uint64_t>(height) > size - pixelOffset)
    return Fail(error, "truncated file: pixel rows");

  DibImagePtr picture =
      MakePicture(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  if (!picture) return Fail(error, "DibImage::Create can't allocate memory");

  DibQuad palette[256];
  for (std::uint64_t i = 0; i < paletteCount; ++i) {
    const std::uint8_t* p = data + paletteStart + i * 4;
    palette[i].blue = p[0];
    palette[i].green = p[1];
    palette[i].red = p[2];
  }

  for (std::int64_t r = 0; r < height; ++r) {
    const std::uint8_t* src = data + pixelOffset + static_cast<std::uint64_t>(r) * rowSize;
    // Row r of the file is the r-th row from the bottom, or from the top when top-down.
    std::uint8_t* dst = topDown ? picture->TopRow(static_cast<std::int32_t>(r))
                                : picture->PixelRow(static_cast<std::int32_t>(r));
    if (bpp == 24) {
      // Both sides store blue, green, red, so the row is copied as it is, without its padding.
      std::memcpy(dst, src, static_cast<std::size_t>(width) * 3);
      continue;
    }
    // Pixels skipped for a bad index keep the zeros that Create filled the buffer with.
    for (std::int64_t x = 0; x < width; ++x) {
      const unsigned index = IndexAt(src, x, bpp);
      // An index past the palette reads black.
      if (index < paletteCount) {
        dst[x * 3] = palette[index].blue;
        dst[x * 3 + 1] = palette[index].green;
        dst[x * 3 + 2] = palette[index].red;
      }
    }
  }
  if (error) error->clear();
  return picture;
}

}  // namespace kelvora
