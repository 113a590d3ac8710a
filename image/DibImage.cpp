#include "image/DibImage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "image/DibFile.h"
#include "image/DibImageBMP.h"

namespace kelvora {

namespace {

// 96 dots per inch: floor(96 * 10000 / 254 + 0.5).
constexpr std::int32_t kPelsPerMeter = 3780;

constexpr const char* kErrSize = "DibImage::Create : width and height must be greater than zero";
constexpr const char* kErrAlloc = "DibImage::Create can't allocate memory";
constexpr const char* kErrMax = "DIBIMAGE_MAX_MEMORY exceeded";
constexpr const char* kErrFormat = "Encode: Unknown format";

int NormaliseDepth(int bpp) {
  if (bpp <= 1) return 1;
  if (bpp <= 4) return 4;
  if (bpp <= 8) return 8;
  return 24;
}

std::uint32_t PaletteEntriesFor(int bpp) {
  switch (bpp) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

}  // namespace

DibImage::DibImage(std::uint32_t imageType) : imageType_(imageType) {
  header_.xPelsPerMeter = kPelsPerMeter;
  header_.yPelsPerMeter = kPelsPerMeter;
}

DibImage::~DibImage() {
  Release();
}

bool DibImage::Release() {
  if (shares_) return false;
  delete[] block_;
  block_ = nullptr;
  firstRow_ = nullptr;
  rowSize_ = 0;
  cacheValid_ = false;
  header_ = DibInfoHeader{};
  header_.xPelsPerMeter = kPelsPerMeter;
  header_.yPelsPerMeter = kPelsPerMeter;
  return true;
}

std::uint8_t* DibImage::Create(std::int32_t width, std::int32_t height, int bpp,
                               std::uint32_t imageType) {
  if (!Release()) return nullptr;
  if (width <= 0 || height <= 0) {
    SetLastError(kErrSize);
    return nullptr;
  }
  bpp = NormaliseDepth(bpp);
  const std::uint32_t entries = PaletteEntriesFor(bpp);
  // 64-bit arithmetic: a 32-bit width times 24 cannot overflow here.
  const std::uint64_t rowSize = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(height);
  const std::uint64_t blockSize = sizeof(DibInfoHeader) + entries * 4ull + imageSize;
  if (blockSize > DIBIMAGE_MAX_MEMORY) {
    SetLastError(kErrMax);
    return nullptr;
  }

  DibInfoHeader h;
  h.size = sizeof(DibInfoHeader);
  h.width = width;
  h.height = height;
  h.planes = 1;
  h.bitCount = static_cast<std::uint16_t>(bpp);
  h.compression = 0;
  h.sizeImage = static_cast<std::uint32_t>(imageSize);
  h.xPelsPerMeter = kPelsPerMeter;
  h.yPelsPerMeter = kPelsPerMeter;
  h.clrUsed = entries;
  h.clrImportant = 0;

  // Value-initialised: the palette and the pixels start as zero (a fresh picture reads black).
  std::uint8_t* block = new (std::nothrow) std::uint8_t[blockSize]();
  if (!block) {
    SetLastError(kErrAlloc);
    return nullptr;
  }
  header_ = h;
  imageType_ = imageType;
  rowSize_ = static_cast<std::uint32_t>(rowSize);
  block_ = block;
  std::memcpy(block_, &header_, sizeof header_);
  firstRow_ = block_ + sizeof(DibInfoHeader) + entries * 4;
  cacheValid_ = false;
  return block_;
}

bool DibImage::CopyFrom(const DibImage& other) {
  if (&other == this) return true;
  if (other.Empty()) return Release();
  if (!Create(other.Width(), other.Height(), other.BitsPerPixel(), other.imageType_)) return false;
  std::memcpy(block_, other.block_, other.BlockSize());
  header_ = other.header_;
  return true;
}

std::size_t DibImage::BlockSize() const {
  if (!block_) return 0;
  return sizeof(DibInfoHeader) + static_cast<std::size_t>(header_.clrUsed) * 4 + header_.sizeImage;
}

std::uint8_t* DibImage::PixelRow(std::int32_t row) {
  if (!block_ || row < 0 || row >= header_.height) return nullptr;
  return firstRow_ + static_cast<std::size_t>(row) * rowSize_;
}

const std::uint8_t* DibImage::PixelRow(std::int32_t row) const {
  if (!block_ || row < 0 || row >= header_.height) return nullptr;
  return firstRow_ + static_cast<std::size_t>(row) * rowSize_;
}

DibQuad* DibImage::Palette() {
  return HasPalette() ? reinterpret_cast<DibQuad*>(block_ + sizeof(DibInfoHeader)) : nullptr;
}

const DibQuad* DibImage::Palette() const {
  return HasPalette() ? reinterpret_cast<const DibQuad*>(block_ + sizeof(DibInfoHeader)) : nullptr;
}

namespace {

// The palette index of pixel x in a row of 1, 4 or 8 bits per pixel.
std::uint8_t IndexAt(const std::uint8_t* row, std::int32_t x, int bpp) {
  switch (bpp) {
    case 8:
      return row[x];
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
}

void SetIndexAt(std::uint8_t* row, std::int32_t x, int bpp, std::uint8_t index) {
  switch (bpp) {
    case 8:
      row[x] = index;
      break;
    case 4: {
      std::uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F))
                  : static_cast<std::uint8_t>((b & 0x0F) | (index << 4));
      break;
    }
    default: {
      std::uint8_t& b = row[x >> 3];
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
      b = (index & 1) ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
      break;
    }
  }
}

}  // namespace

DibQuad DibImage::ReadPixel(std::int32_t x, std::int32_t y) const {
  DibQuad q;
  if (!block_) return q;
  if (x < 0 || y < 0 || x >= header_.width || y >= header_.height) x = y = 0;
  const std::uint8_t* row = PixelRow(y);
  if (header_.bitCount == 24) {
    const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
    q.blue = p[0];
    q.green = p[1];
    q.red = p[2];
  } else {
    const std::uint8_t index = IndexAt(row, x, header_.bitCount);
    if (index < header_.clrUsed) q = Palette()[index];
  }
  q.reserved = 0;
  return q;
}

void DibImage::WritePixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
  if (!block_ || x < 0 || y < 0 || x >= header_.width || y >= header_.height) return;
  std::uint8_t* row = PixelRow(y);
  if (header_.bitCount == 24) {
    std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
    p[0] = static_cast<std::uint8_t>(colour >> 16);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour);
  } else {
    SetIndexAt(row, x, header_.bitCount, NearestPaletteIndex(colour));
  }
}

std::uint8_t DibImage::NearestPaletteIndex(std::uint32_t colour) {
  if (cacheValid_ && cacheColour_ == colour) return cacheIndex_;
  const DibQuad* pal = Palette();
  std::uint32_t count = header_.clrImportant ? header_.clrImportant : header_.clrUsed;
  if (count > header_.clrUsed) count = header_.clrUsed;
  const int red = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>((colour >> 8) & 0xFF);
  const int blue = static_cast<int>((colour >> 16) & 0xFF);
  long best = 200000;  // above the largest possible distance, 3 * 255^2 = 195075
  std::uint8_t answer = 0;
  for (std::uint32_t i = 0; pal && i < count; ++i) {
    const long db = pal[i].blue - blue;
    const long dg = pal[i].green - green;
    const long dr = pal[i].red - red;
    const long d = db * db + dg * dg + dr * dr;
    if (d < best) {
      best = d;
      answer = static_cast<std::uint8_t>(i);
      if (d == 0) break;
    }
  }
  cacheColour_ = colour;
  cacheIndex_ = answer;
  cacheValid_ = true;
  return answer;
}

bool DibImage::SaveToFile(const std::string& path, std::uint32_t imageType) {
  // Written beside the target first and renamed over it only when complete, so a failed save
  // never leaves a damaged file where a good one was.
  const std::string temp = path + ".part";
  DibIOFile file;
  if (!file.Open(temp.c_str(), "wb")) return false;
  bool ok = Encode(&file, imageType);
  ok = file.Close() && ok;
  if (ok && !ReplaceWithFile(temp, path)) ok = false;
  if (!ok) RemoveFile(temp);
  return ok;
}

bool DibImage::Encode(DibFile* file, std::uint32_t imageType) {
  if (imageType != DIB_TYPE_BMP) {
    SetLastError(kErrFormat);
    return false;
  }
  DibImageBMP codec(*this);
  const bool ok = codec.EncodeBMP(file);
  if (!ok) SetLastError(codec.LastError());
  return ok;
}

void DibImage::ShareFrom(DibImage& other) {
  Release();
  block_ = other.block_;
  header_ = other.header_;
  rowSize_ = other.rowSize_;
  firstRow_ = other.firstRow_;
  shares_ = &other;
  backgroundIndex_ = other.backgroundIndex_;
  cacheValid_ = false;
}

DibImagePtr MakePicture(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto picture = std::make_unique<DibImage>(DIB_TYPE_BITMAP);
  if (!picture->Create(width, height, 24, DIB_TYPE_BITMAP)) return nullptr;
  return picture;
}

bool FitPicture(DibImagePtr& slot, std::int32_t width, std::int32_t height) {
  if (slot && slot->Width() == width && slot->Height() == height && slot->BitsPerPixel() == 24)
    return true;
  slot = MakePicture(width, height);
  return false;
}

void ClearPicture(DibImage& picture) {
  if (picture.Empty()) return;
  std::memset(
      picture.PixelRow(0), 0,
      static_cast<std::size_t>(picture.BytesPerRow()) * static_cast<std::size_t>(picture.Height()));
}

bool SamePixels(const DibImage& a, const DibImage& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel() ||
      a.PaletteSize() != b.PaletteSize())
    return false;
  if (a.Empty()) return true;
  if (a.PaletteSize() > 0 &&
      std::memcmp(a.Palette(), b.Palette(), a.PaletteSize() * sizeof(DibQuad)) != 0)
    return false;
  const std::size_t bytes =
      (static_cast<std::size_t>(a.Width()) * static_cast<std::size_t>(a.BitsPerPixel()) + 7) / 8;
  for (std::int32_t row = 0; row < a.Height(); ++row) {
    const std::uint8_t *ra = a.PixelRow(row), *rb = b.PixelRow(row);
    if (!ra || !rb || std::memcmp(ra, rb, bytes) != 0) return false;
  }
  return true;
}

}  // namespace kelvora
