// The locked read of the table screen of reading_bench.cpp (seed 16 in a 1280 x 1024 page) on
// an sRGB screen next to the same on colour-managed screens, whose capture is mapped back to
// the page's colours a tile at a time (BM_ColourReadLocked/<profile>); and the unlocked phase
// that learns the map (BM_ColourLearnPhase/<profile>: the pattern search and the fit).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "table/app/Capture.h"
#include "tests/support/MonitorProfiles.h"

namespace kelvora {
namespace {

struct ColourDesk {
  explicit ColourDesk(const testing::MonitorProfile* profile) : desk(1280, 1024) {
    auto capture = marivo::app::MakeCapture(16, std::pair{1280, 1024}, std::pair{200, 150});
    SimWindow w;
    w.title = "Marivo";
    w.className = "marivo-table";
    w.rect = {0, 0, 1280, 1024};
    w.picture = profile ? testing::ToMonitorProfile(*capture.picture, *profile)
                        : std::move(capture.picture);
    window = desk.AddWindow(std::move(w));
    desk.SetForeground(window);
  }
  SimDesktop desk;
  WindowId window = kNoWindow;
};

std::string NaturalSignature() {
  ColourDesk t(nullptr);
  ScopedPlatform scoped(t.desk.AsPlatform());
  ResetScreenState();
  GameScreen screen;
  for (int i = 0; i < 7 && !TheScreenState().areaLocked; ++i) screen.FindGameArea();
  const std::string s = screen.ReadScreenState().signature;
  ResetScreenState();
  TheCaptureState() = CaptureState{};
  return s;
}

void ColourReadLocked(benchmark::State& state, const testing::MonitorProfile* profile) {
  const std::string truth = NaturalSignature();
  ColourDesk t(profile);
  ScopedPlatform scoped(t.desk.AsPlatform());
  ResetScreenState();
  GameScreen screen;
  for (int i = 0; i < 7 && !TheScreenState().areaLocked; ++i) screen.FindGameArea();
  std::string signature;
  const std::uint64_t tiles = TheCaptureState().tilesMapped;
  for (auto _ : state) {
    ScreenReading r = screen.ReadScreenState();
    signature = r.signature;
    benchmark::DoNotOptimize(r);
  }
  if (!TheScreenState().areaLocked) state.SkipWithError("area not found");
  if (signature != truth) state.SkipWithError("read other than on an sRGB screen");
  state.counters["tiles_mapped"] =
      benchmark::Counter(static_cast<double>(TheCaptureState().tilesMapped - tiles),
                         benchmark::Counter::kAvgIterations);
  ResetScreenState();
  TheCaptureState() = CaptureState{};
}

// One unlocked phase that finds the anchor and learns the map, from a window never seen.
void ColourLearnPhase(benchmark::State& state, testing::MonitorProfile profile) {
  ColourDesk t(&profile);
  ScopedPlatform scoped(t.desk.AsPlatform());
  std::int64_t learned = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetScreenState();
    TheScreenState().searchPhase = 0;  // the next is phase 1, where the anchor lies
    GameScreen screen;
    state.ResumeTiming();
    learned += screen.FindGameArea() && TheScreenState().colours.Active();
  }
  if (learned != state.iterations()) state.SkipWithError("map not learned in phase 1");
  ResetScreenState();
  TheCaptureState() = CaptureState{};
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_ColourReadLocked/srgb", ColourReadLocked, nullptr)
      ->Unit(benchmark::kMicrosecond);
  for (const testing::MonitorProfile& p : testing::kMonitorProfiles) {
    benchmark::RegisterBenchmark((std::string("BM_ColourReadLocked/") + testing::Name(p)).c_str(),
                                 ColourReadLocked, &p)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_ColourLearnPhase/") + testing::Name(p)).c_str(),
                                 ColourLearnPhase, p)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace kelvora
