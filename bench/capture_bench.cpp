// Capture of a 1920 x 1080 area on an Xvfb of the benchmark's own, through MIT-SHM
// (BM_Capture/shm) and through XGetImage (BM_Capture/getimage), beside a plain memcpy of the same
// number of bytes (BM_Memcpy, the floor of any capture; it runs first, and each capture reports
// its throughput as a share of memcpy's, memcpy_share); and the window queries that keep a
// locked game window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/x11/X11Desktop.h"
#include "tests/support/XvfbServer.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 3;

// Started at the first capture benchmark, stopped at exit (desktop first, then the server).
struct CaptureBed {
  std::unique_ptr<kelvora::testing::XvfbServer> server;
  std::unique_ptr<kelvora::X11Desktop> desktop;
  std::string error;
};

CaptureBed& Bed() {
  static CaptureBed bed = [] {
    CaptureBed b;
    if (!kelvora::testing::XvfbServer::Available()) {
      b.error = "Xvfb is not installed; capture benchmarks skipped";
      return b;
    }
    b.server = std::make_unique<kelvora::testing::XvfbServer>(
        kelvora::testing::XvfbOptions{.width = kWidth, .height = kHeight, .depth = 24});
    if (!b.server->Ok()) {
      b.error = "Xvfb did not start: " + b.server->Error();
      return b;
    }
    b.desktop = kelvora::X11Desktop::Open(b.server->DisplayName().c_str());
    if (!b.desktop) b.error = "cannot connect to " + b.server->DisplayName();
    return b;
  }();
  return bed;
}

// The memcpy throughput of the last BM_Memcpy run, bytes per second (0: not run).
double& MemcpyRate() {
  static double rate = 0;
  return rate;
}

void Capture(benchmark::State& state, bool shm) {
  CaptureBed& bed = Bed();
  if (!bed.desktop) {
    state.SkipWithError(bed.error.c_str());
    return;
  }
  bed.desktop->SetUseShm(shm);
  if (bed.desktop->UsingShm() != shm) {
    state.SkipWithError("the server offers no MIT-SHM");
    return;
  }
  kelvora::ScreenService& screen = bed.desktop->Screen();
  // Into the same picture every time, as the program's capture of its game window does.
  kelvora::DibImagePtr picture;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    screen.CaptureScreenInto(0, 0, kWidth - 1, kHeight - 1, picture);
    benchmark::DoNotOptimize(picture.get());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
  if (MemcpyRate() > 0 && seconds > 0)
    state.counters["memcpy_share"] =
        static_cast<double>(state.iterations()) * kBytes / seconds / MemcpyRate();
}

// What the per-tick check of a locked game window costs in round trips to the server.
void BM_LockedWindowCheck(benchmark::State& state) {
  CaptureBed& bed = Bed();
  if (!bed.desktop) {
    state.SkipWithError(bed.error.c_str());
    return;
  }
  kelvora::WindowService& windows = bed.desktop->Windows();
  const kelvora::WindowId root = windows.Root();
  for (auto _ : state) {
    kelvora::Rect rect;
    bool ok = windows.Exists(root) && windows.IsVisible(root) && !windows.IsMinimised(root) &&
              windows.GetRect(root, rect);
    benchmark::DoNotOptimize(ok);
  }
}

void Memcpy(benchmark::State& state) {
  std::vector<char> from(kBytes, 1), to(kBytes);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kBytes);
    benchmark::ClobberMemory();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
  if (seconds > 0) MemcpyRate() = static_cast<double>(state.iterations()) * kBytes / seconds;
}

}  // namespace

namespace {
const bool registered = [] {
  benchmark::RegisterBenchmark("BM_Memcpy", Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark("BM_Capture/shm", Capture, true)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_Capture/getimage", Capture, false)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();
}  // namespace

BENCHMARK(BM_LockedWindowCheck)->Unit(benchmark::kMicrosecond)->UseRealTime();
