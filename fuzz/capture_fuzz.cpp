// Feeds arbitrary sizes, rectangles (the borders of a search), colours and tolerances to the
// capture primitives (MatchTemplate and FindTemplate among them) over small pictures of
// arbitrary content; any access outside a picture is caught by the sanitizers, and a find
// always lies within the picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "resources/ResourceTable.h"
#include "screen/Capture.h"

namespace kelvora {
// No template bitmaps here: this definition stands in for the embedded ones.
const ResourceBitmap* FindResourceBitmap(int) {
  return nullptr;
}
}  // namespace kelvora

namespace {

// A picture of 0..32 x 0..32 pixels (nullptr for an empty size) of arbitrary content.
kelvora::DibImagePtr Picture(kelvora::fuzz::FuzzInput& in) {
  const int w = in.Byte() % 33, h = in.Byte() % 33;
  kelvora::DibImagePtr p = kelvora::MakePicture(w, h);
  if (!p) return p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->WritePixel(x, y, kelvora::Rgb(in.Byte() & 0xC0, 0, 0));
  return p;
}

bool Inside(const kelvora::DibImage* picture, kelvora::Point p) {
  return picture && p.x >= 0 && p.y >= 0 && p.x < picture->Width() && p.y < picture->Height();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvora;
  fuzz::FuzzInput in(data, size);
  DibImagePtr picture = Picture(in);
  DibImagePtr templ = Picture(in);
  const std::uint32_t colour = Rgb(in.Byte(), in.Byte(), in.Byte());
  const std::int32_t x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();

  const std::int32_t tolerance = in.Int();
  Point p{-5, -5};
  if (MatchTemplate(picture.get(), templ.get(), p, tolerance) && !Inside(picture.get(), p))
    std::abort();
  if (FindColourPixel(picture.get(), colour, p, x1, y1, x2, y2, in.Byte() & 1, tolerance) &&
      !Inside(picture.get(), p))
    std::abort();
  DibImagePtr crop = CropBitmap(picture.get(), x1, y1, x2, y2);
  if (crop &&
      (crop->Width() != std::int64_t{x2} - x1 + 1 || crop->Height() != std::int64_t{y2} - y1 + 1))
    std::abort();
  // The search within borders of the window capture (beyond its edge the capture reads black):
  // a find lies within the borders.
  TheCaptureState().windowCapture = std::move(picture);
  if (FindTemplate(42, templ.get(), p, x1, y1, x2, y2, tolerance) &&
      (p.x < x1 || p.y < y1 || p.x > x2 || p.y > y2))
    std::abort();
  CountColourPixels(42, colour, x1, y1, x2, y2, in.Int());
  DibImagePtr binary;
  BinariseBitmap(crop.get(), colour, 0, binary, in.Int());
  DrawFrame(TheCaptureState().windowCapture.get(), x1, y1, x2, y2, colour);
  std::uint32_t sum = 0;
  BitmapChecksum(binary.get(), sum);
  TheCaptureState() = CaptureState{};
  return 0;
}
