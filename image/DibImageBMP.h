#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "image/DibImage.h"

namespace kelvora {

// The BMP codec: writes a picture as a BMP file (14-byte file header, then the DIB block).
class DibImageBMP : public DibImage {
 public:
  DibImageBMP() : DibImage(DIB_TYPE_BMP) {}
  // Shares source's block for the length of one encode; frees nothing.
  explicit DibImageBMP(DibImage& source);
  bool EncodeBMP(DibFile* file);
};

// Reads a BMP file held in memory: 24-bit, or 1/4/8-bit with a palette, bottom-up or
// top-down, uncompressed. The result is always a 24-bit picture. A malformed file (truncated,
// absurd size or offset, unsupported depth or compression) gives nullptr and a reason in
// *error; nothing is read outside data.
DibImagePtr DecodeBmp(const std::uint8_t* data, std::size_t size, std::string* error = nullptr);
// The same for a file on disk; a missing or unreadable file, anything but a regular file (a
// pipe is never waited on) and a file of more than maxBytes give nullptr.
DibImagePtr ReadBmpFile(const std::string& path, std::string* error = nullptr,
                        std::uint64_t maxBytes = UINT64_MAX);

}  // namespace kelvora
