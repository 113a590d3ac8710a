#pragma once
// The in-memory picture through which all pixel reading goes: one heap block holding a
// 40-byte BITMAPINFOHEADER, the palette and the pixel rows, bottom row first, exactly as a
// BMP file stores them after its 14-byte file header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kelvora {

class DibFile;

// Largest DIB block Create accepts, in bytes.
inline constexpr std::size_t DIBIMAGE_MAX_MEMORY = 256000000;

// Image types.
inline constexpr std::uint32_t DIB_TYPE_BITMAP = 0;  // made from a capture or a loaded bitmap
inline constexpr std::uint32_t DIB_TYPE_BMP = 1;     // the BMP codec

#pragma pack(push, 1)
struct DibInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};
#pragma pack(pop)
static_assert(sizeof(DibInfoHeader) == 40);

// Blue, green, red and a fourth byte, as a palette entry or a 24-bit pixel reads.
struct DibQuad {
  std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

class DibImage {
 public:
  explicit DibImage(std::uint32_t imageType = DIB_TYPE_BITMAP);
  virtual ~DibImage();
  DibImage(const DibImage&) = delete;
  DibImage& operator=(const DibImage&) = delete;

  // Frees the block; false (nothing freed) for an image that shares another's block.
  bool Release();
  // Makes a new picture; bpp is normalised to 1, 4, 8 or 24. Returns the block or nullptr
  // with LastError set. Pixel bytes are zeroed (black).
  std::uint8_t* Create(std::int32_t width, std::int32_t height, int bpp,
                       std::uint32_t imageType = DIB_TYPE_BITMAP);
  // A copy of another picture (any depth) as a new block of the same depth.
  bool CopyFrom(const DibImage& other);

  std::int32_t Width() const { return block_ ? header_.width : 0; }
  std::int32_t Height() const { return block_ ? header_.height : 0; }
  int BitsPerPixel() const { return block_ ? header_.bitCount : 0; }
  std::uint32_t BytesPerRow() const { return rowSize_; }
  bool Empty() const { return block_ == nullptr; }
  // Row 0 is the bottom row (the first in memory); nullptr when empty or out of range.
  std::uint8_t* PixelRow(std::int32_t row);
  const std::uint8_t* PixelRow(std::int32_t row) const;
  // Row counted from the top of the picture: PixelRow(height - 1 - row).
  std::uint8_t* TopRow(std::int32_t row) { return PixelRow(Height() - 1 - row); }
  const std::uint8_t* TopRow(std::int32_t row) const { return PixelRow(Height() - 1 - row); }
  bool HasPalette() const { return block_ && header_.clrUsed > 0; }
  std::uint32_t PaletteSize() const { return block_ ? header_.clrUsed : 0; }
  DibQuad* Palette();
  const DibQuad* Palette() const;

  // x from the left, y from the bottom row. Outside the picture: the colour of pixel (0, 0).
  DibQuad ReadPixel(std::int32_t x, std::int32_t y) const;
  // colour is 0x00BBGGRR; nothing happens outside the picture.
  void WritePixel(std::int32_t x, std::int32_t y, std::uint32_t colour);
  std::uint8_t NearestPaletteIndex(std::uint32_t colour);

  bool SaveToFile(const std::string& path, std::uint32_t imageType = DIB_TYPE_BMP);
  bool Encode(DibFile* file, std::uint32_t imageType);
  const std::string& LastError() const { return lastError_; }

  const DibInfoHeader& Header() const { return header_; }
  std::uint8_t* Block() { return block_; }
  std::size_t BlockSize() const;
  std::uint32_t ImageType() const { return imageType_; }

 protected:
  void SetLastError(const std::string& text) { lastError_ = text.substr(0, 255); }
  // Makes this image use other's block without owning it (other must outlive this).
  void ShareFrom(DibImage& other);

  std::uint8_t* block_ = nullptr;
  DibInfoHeader header_{};
  std::uint32_t rowSize_ = 0;
  std::uint8_t* firstRow_ = nullptr;
  DibImage* shares_ = nullptr;
  std::uint32_t imageType_ = DIB_TYPE_BITMAP;
  std::string lastError_;
  std::int32_t backgroundIndex_ = -1;
  std::uint32_t cacheColour_ = 0;
  std::uint8_t cacheIndex_ = 0;
  bool cacheValid_ = false;
};

using DibImagePtr = std::unique_ptr<DibImage>;

// A new empty 24-bit picture of w x h black pixels, or nullptr when w or h is not positive.
DibImagePtr MakePicture(std::int32_t width, std::int32_t height);
// Makes slot a 24-bit picture of width x height for a frame to be drawn into: the one it holds
// when that already fits, its pixels as they were (true), else a new black one (false; slot
// empty when a side is not positive).
bool FitPicture(DibImagePtr& slot, std::int32_t width, std::int32_t height);
// Sets every pixel of a picture to zero (black, or palette entry 0).
void ClearPicture(DibImage& picture);
// Whether two pictures show the same: the same size, depth, palette and pixels (the padding at
// the end of a row does not count). Two empty pictures are the same.
bool SamePixels(const DibImage& a, const DibImage& b);

}  // namespace kelvora
