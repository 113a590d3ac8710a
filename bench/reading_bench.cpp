// Reading the game on the simulated desktop: ReadScreenState on a table screen in a locked
// 1280 x 1024 window (BM_ReadScreenStateLocked), with the window capture included (the
// simulated screen's in-memory copy) and its reading steps alone on the capture (capture
// excluded); the capture alone; and one unlocked search phase over a 1920 x 1080 window that
// holds no anchor, capture included.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "table/app/Capture.h"

namespace kelvora {
namespace {

// A table screen (seed 16: a row of cards with power-ups) in a 1280 x 1024 window at (0, 0).
struct TableDesk {
  SimDesktop desk{1280, 1024};
  WindowId window = kNoWindow;
  TableDesk() {
    auto capture = marivo::app::MakeCapture(16, std::pair{1280, 1024}, std::pair{200, 150});
    SimWindow w;
    w.title = "Marivo";
    w.className = "marivo-table";
    w.rect = {0, 0, 1280, 1024};
    w.picture = std::move(capture.picture);
    window = desk.AddWindow(std::move(w));
    desk.SetForeground(window);
  }
};

void LockOnto(GameScreen& screen) {
  for (int i = 0; i < 7 && !TheScreenState().areaLocked; ++i) screen.FindGameArea();
}

void ReadLockedCaptureIncluded(benchmark::State& state) {
  TableDesk t;
  ScopedPlatform scoped(t.desk.AsPlatform());
  ResetScreenState();
  GameScreen screen;
  LockOnto(screen);
  const std::uint64_t widenedBefore = TheCaptureState().partsWidened;
  for (auto _ : state) benchmark::DoNotOptimize(screen.ReadScreenState());
  if (!TheScreenState().areaLocked) state.SkipWithError("area not found");
  // A locked read captures the part of the window its reads reach; 0 when none reached past.
  state.counters["parts_widened"] =
      static_cast<double>(TheCaptureState().partsWidened - widenedBefore);
  ResetScreenState();
}

// The same read without the capture and the anchor search: what ReadScreenState does on the
// window capture once the area is found.
void ReadLockedCaptureExcluded(benchmark::State& state) {
  TableDesk t;
  ScopedPlatform scoped(t.desk.AsPlatform());
  ResetScreenState();
  GameScreen screen;
  LockOnto(screen);
  for (auto _ : state) benchmark::DoNotOptimize(screen.ReadCapturedScreen());
  if (!TheScreenState().areaLocked) state.SkipWithError("area not found");
  ResetScreenState();
}
const bool registered = [] {
  benchmark::RegisterBenchmark("BM_ReadScreenStateLocked/capture_excluded",
                               ReadLockedCaptureExcluded)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ReadScreenStateLocked/capture_included",
                               ReadLockedCaptureIncluded)
      ->Unit(benchmark::kMicrosecond);
  return true;
}();

void BM_CaptureWindow_1280x1024(benchmark::State& state) {
  TableDesk t;
  ScopedPlatform scoped(t.desk.AsPlatform());
  for (auto _ : state) {
    CaptureGameWindow(t.window);
    benchmark::DoNotOptimize(TheCaptureState().windowCapture.get());
  }
  TheCaptureState() = CaptureState{};
}
BENCHMARK(BM_CaptureWindow_1280x1024)->Unit(benchmark::kMicrosecond);

// Each call searches the next of phases 1..6; the window shows varied pixels and no anchor.
void BM_UnlockedSearchPhase_1920x1080(benchmark::State& state) {
  SimDesktop desk(1920, 1080);
  DibImagePtr noise = MakePicture(1920, 1080);
  std::uint32_t r = 12345;
  for (std::int32_t y = 0; y < 1080; ++y) {
    std::uint8_t* row = noise->PixelRow(y);
    for (std::int32_t i = 0; i < 1920 * 3; ++i) {
      r = r * 1103515245u + 12345u;
      row[i] = static_cast<std::uint8_t>(r >> 16);
    }
  }
  SimWindow w;
  w.title = "Other";
  w.className = "other";
  w.rect = {0, 0, 1920, 1080};
  w.picture = std::move(noise);
  desk.SetForeground(desk.AddWindow(std::move(w)));
  ScopedPlatform scoped(desk.AsPlatform());
  ResetScreenState();
  GameScreen screen;
  for (auto _ : state) benchmark::DoNotOptimize(screen.FindGameArea());
  ResetScreenState();
  TheCaptureState() = CaptureState{};
}
BENCHMARK(BM_UnlockedSearchPhase_1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvora
