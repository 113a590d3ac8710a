// MatchTemplate at its worst: no match, and every candidate fails only at the template's
// last pixel, so the whole template is compared at each of the (W-w+1) x (H-h+1) places.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "image/DibImage.h"
#include "screen/Capture.h"

namespace kelvora {
namespace {

DibImagePtr Uniform(std::int32_t w, std::int32_t h, std::uint32_t colour) {
  DibImagePtr p = MakePicture(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) p->WritePixel(x, y, colour);
  return p;
}

void BM_MatchTemplateNoMatch(benchmark::State& state) {
  const std::int32_t tolerance = static_cast<std::int32_t>(state.range(0));
  const DibImagePtr picture = Uniform(960, 540, 0x00406080);
  DibImagePtr templ = Uniform(19, 19, 0x00406080);
  templ->WritePixel(18, 0, 0x00FFFFFF);  // bottom-right pixel: the last one compared
  Point point;
  for (auto _ : state) {
    const bool found = MatchTemplate(picture.get(), templ.get(), point, tolerance);
    benchmark::DoNotOptimize(found);
    if (found) state.SkipWithError("unexpected match");
  }
  const double candidates = (960 - 19 + 1) * (540 - 19 + 1);
  state.counters["candidates"] = candidates;
  state.counters["pixels/s"] =
      benchmark::Counter(candidates * 19 * 19 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchTemplateNoMatch)->Arg(0)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora
