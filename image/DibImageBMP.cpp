#include "image/DibImageBMP.h"

#include <cstdint>
#include <cstring>

#include "image/DibFile.h"

namespace kelvora {

namespace {

constexpr std::size_t kFileHeaderSize = 14;

void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

DibImageBMP::DibImageBMP(DibImage& source) : DibImage(DIB_TYPE_BMP) {
  ShareFrom(source);
}

bool DibImageBMP::EncodeBMP(DibFile* file) {
  if (!file) {
    SetLastError("null file handler");
    return false;
  }
  if (!block_) {
    SetLastError("null image!!!");
    return false;
  }
  const std::size_t blockSize = BlockSize();
  const std::size_t paletteBytes = static_cast<std::size_t>(header_.clrUsed) * 4;

  std::uint8_t fileHeader[kFileHeaderSize];
  fileHeader[0] = 0x42;  // 'B'
  fileHeader[1] = 0x4D;  // 'M'
  PutLe32(fileHeader + 2, static_cast<std::uint32_t>(kFileHeaderSize + blockSize));
  PutLe16(fileHeader + 6, 0);
  PutLe16(fileHeader + 8, 0);
  PutLe32(fileHeader + 10,
          static_cast<std::uint32_t>(kFileHeaderSize + sizeof(DibInfoHeader) + paletteBytes));

  // The written header is always the picture's own, whatever was stored in the block.
  std::memcpy(block_, &header_, sizeof header_);

  // A short write (full disk, closed pipe) is a failed save, not a success.
  if (file->Write(fileHeader, 1, kFileHeaderSize) != kFileHeaderSize ||
      file->Write(block_, 1, blockSize) != blockSize) {
    SetLastError("write failed");
    return false;
  }
  return true;
}

}  // namespace kelvora
