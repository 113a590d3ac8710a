// Feeds arbitrary rectangles, colours and tolerances to the capture primitives over small
// pictures of arbitrary content; any access outside a picture is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "resources/ResourceTable.h"
#include "screen/Capture.h"

namespace kelvora {
// No template bitmaps here: this definition stands in for the embedded ones.
const ResourceBitmap* FindResourceBitmap(int) {
  return nullptr;
}
}  // namespace kelvora

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  std::int32_t Int() {
    // Mostly small values near the picture, sometimes extreme ones.
    const std::uint8_t kind = Byte();
    if (kind < 200) return static_cast<std::int32_t>(kind % 40) - 10;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
};

kelvora::DibImagePtr Picture(Input& in) {
  const int w = 1 + in.Byte() % 24, h = 1 + in.Byte() % 24;
  kelvora::DibImagePtr p = kelvora::MakePicture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->WritePixel(x, y, kelvora::Rgb(in.Byte() & 0xC0, 0, 0));
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvora;
  Input in{data, size};
  DibImagePtr picture = Picture(in);
  DibImagePtr templ = Picture(in);
  const std::uint32_t colour = Rgb(in.Byte(), in.Byte(), in.Byte());
  const std::int32_t x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();

  const std::int32_t tolerance = in.Int();
  Point p{-5, -5};
  if (MatchTemplate(picture.get(), templ.get(), p, tolerance)) {
    if (p.x < 0 || p.y < 0 || p.x >= picture->Width() || p.y >= picture->Height()) std::abort();
  }
  if (FindColourPixel(picture.get(), colour, p, x1, y1, x2, y2, in.Byte() & 1, tolerance)) {
    if (p.x < 0 || p.y < 0 || p.x >= picture->Width() || p.y >= picture->Height()) std::abort();
  }
  DibImagePtr crop = CropBitmap(picture.get(), x1, y1, x2, y2);
  if (crop && (crop->Width() != x2 - x1 + 1 || crop->Height() != y2 - y1 + 1)) std::abort();
  TheCaptureState().windowCapture = std::move(picture);
  CountColourPixels(42, colour, x1, y1, x2, y2, in.Int());
  DibImagePtr binary;
  BinariseBitmap(crop.get(), colour, 0, binary, in.Int());
  DrawFrame(TheCaptureState().windowCapture.get(), x1, y1, x2, y2, colour);
  std::uint32_t sum = 0;
  BitmapChecksum(binary.get(), sum);
  TheCaptureState() = CaptureState{};
  return 0;
}
