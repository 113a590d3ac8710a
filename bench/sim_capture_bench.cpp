// The simulated desktop's capture of a game-sized window (what each game-area search takes),
// with the window's content held as a picture and as a painter, and a full 1920 x 1080 screen
// under two overlapping windows. Sets the pace of every simulated-desktop test that plays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

#include "platform/sim/SimDesktop.h"
#include "tests/support/Pictures.h"

namespace kelvora {
namespace {

using testing::FilledPicture;

SimWindow GameWindow(bool painter) {
  SimWindow w;
  w.rect = {100, 50, 1100, 750};
  if (painter) {
    // Stands for a renderer that draws the whole window each time.
    w.painter = [](DibImage& canvas) {
      for (std::int32_t y = 0; y < canvas.Height(); ++y)
        std::fill_n(canvas.PixelRow(y), canvas.BytesPerRow(), static_cast<std::uint8_t>(y));
    };
  } else {
    w.picture = FilledPicture(1000, 700, 0x00406080);
  }
  return w;
}

void BM_SimCaptureWindow(benchmark::State& state) {
  SimDesktop desk;
  const bool painter = state.range(0) != 0;
  desk.AddWindow(GameWindow(painter));
  for (auto _ : state) {
    // The window capture: one pixel wider and taller than the window.
    DibImagePtr cap = desk.CaptureScreen(100, 50, 1100, 750);
    benchmark::DoNotOptimize(cap.get());
  }
  state.SetLabel(painter ? "painter" : "picture");
  state.SetBytesProcessed(state.iterations() * 1001 * 701 * 3);
}
BENCHMARK(BM_SimCaptureWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SimComposeScreen(benchmark::State& state) {
  SimDesktop desk;
  SimWindow back;
  back.rect = {0, 0, 1920, 1080};
  back.picture = FilledPicture(1920, 1080, 0x00202020);
  desk.AddWindow(std::move(back));
  desk.AddWindow(GameWindow(false));
  for (auto _ : state) {
    DibImagePtr screen = desk.ComposeScreen();
    benchmark::DoNotOptimize(screen.get());
  }
  state.SetBytesProcessed(state.iterations() * 1920 * 1080 * 3);
}
BENCHMARK(BM_SimComposeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora

namespace kelvora {
namespace {

// One simulated hour of the fake clock with the main window's usual timers armed: the cost
// of stepping and pumping, without the work of the handlers.
void BM_SimRunForOneHour(benchmark::State& state) {
  for (auto _ : state) {
    SimDesktop desk;
    std::uint64_t fired = 0;
    for (const auto& [id, period] :
         {std::pair{104, 500u}, {105, 301u}, {107, 1000u}, {109, 3000u}, {112, 20u}})
      desk.SetTimer(id, period, [&fired] { ++fired; });
    desk.RunFor(3600u * 1000u);
    benchmark::DoNotOptimize(fired);
  }
}
BENCHMARK(BM_SimRunForOneHour)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvora
