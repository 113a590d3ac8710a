// Feeds arbitrary bytes to the BMP reader; any read outside the input is caught by the
// address sanitizer, and a decoded picture must be consistent with its own size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "image/DibImageBMP.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  kelvora::DibImagePtr picture = kelvora::DecodeBmp(data, size, &error);
  if (picture) {
    if (picture->BitsPerPixel() != 24 || picture->Width() <= 0 || picture->Height() <= 0)
      std::abort();
    // Touch every pixel row the picture claims to have.
    volatile std::uint8_t sink = 0;
    for (std::int32_t r = 0; r < picture->Height(); ++r)
      sink = static_cast<std::uint8_t>(sink + picture->PixelRow(r)[picture->Width() * 3 - 1]);
  } else if (error.empty()) {
    std::abort();  // a refusal always names its reason
  }
  return 0;
}
