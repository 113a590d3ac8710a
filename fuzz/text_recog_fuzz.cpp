// ReadText over an arbitrary window capture and an arbitrary glyph table: any picture, any
// rectangle and tolerance, and a table whose sets and codes may be malformed. The text has one
// character per glyph cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "screen/Capture.h"
#include "screen/TextRecog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvora;
  fuzz::FuzzInput in(data, size);
  const std::int32_t w = in.Byte() % 48, h = in.Byte() % 24;
  const std::uint32_t ink = Rgb(255, 255, 255), paper = Rgb(0, 0, 0);
  DibImagePtr picture = MakePicture(w, h);
  if (picture)
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x)
        picture->WritePixel(x, y, in.Byte() & 1 ? ink : Rgb(in.Byte(), 0, 0));
  const std::int32_t x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
  const std::int32_t tolerance = in.Int();
  const std::int32_t setId = in.Byte() & 1 ? kGlyphSetNumbers : in.Int();

  // The rest is the glyph table, 32-bit numbers; mostly small ones so that sets and codes form.
  std::vector<std::int32_t> table;
  while (!in.Empty()) {
    const std::uint8_t kind = in.Byte();
    if (kind < 16)
      table.push_back(kGlyphSetEnd);
    else if (kind < 32)
      table.push_back(kGlyphSetNumbers);
    else if (kind < 48)
      table.push_back(0);
    else if (kind < 64)
      table.push_back(kind == 63 ? -9999 : -1 - in.Byte());
    else
      table.push_back(in.Int());
  }
  TextRecog reader;
  reader.Init(42, setId);
  reader.UseGlyphTable(table);
  TheCaptureState().windowCapture = std::move(picture);
  const std::string text = reader.ReadText(x1, y1, x2, y2, ink, paper, false, tolerance);
  if (text.size() != reader.CutGlyphs(x1, y1, x2, y2, ink, paper, tolerance).size()) std::abort();
  TheCaptureState() = CaptureState{};
  return 0;
}
