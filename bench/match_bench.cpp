// MatchTemplate at its worst: no match, and every candidate fails only at the template's
// last pixel, so the whole template is compared at each of the (W-w+1) x (H-h+1) places.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "image/DibImage.h"
#include "screen/Capture.h"
#include "tests/support/Pictures.h"

namespace kelvora {
namespace {

using testing::FilledPicture;

void BM_MatchTemplateNoMatch(benchmark::State& state) {
  const std::int32_t tolerance = static_cast<std::int32_t>(state.range(0));
  const DibImagePtr picture = FilledPicture(960, 540, 0x00406080);
  DibImagePtr templ = FilledPicture(19, 19, 0x00406080);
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
