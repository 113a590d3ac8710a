// The wlroots backend's capture on a headless sway (1600 x 1200, pixman): one capture's wall
// time (it waits for the compositor's next frame of the output), the CPU it costs this process
// and sway, and a monitoring span of one look every 500 ms (Kelvora's tick) with the shares of a
// core of this process and of sway above its idle. The span is 10 s, or
// KELVORA_BENCH_PROCESS_SECONDS.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/ProcessCpu.h"
#include "platform/wayland/wlr/WlrBackend.h"
#include "tests/support/SwaySession.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

using bench::CpuSeconds;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct SwayStage {
  testing::SwaySession sway{{.width = 1600, .height = 1200}};
  std::unique_ptr<WaylandBackend> wlr;
  SwayStage() {
    std::string error;
    if (sway.Ok())
      testing::WaitFor([&] { return (wlr = OpenWlrBackend(error, sway.Socket())) != nullptr; },
                       10s);
  }
};

// Captures one after another, 10 ms apart (past the backend's sharing of a frame between looks
// closer than 8 ms); the time of the capture alone.
void BM_WlrCapture(benchmark::State& state) {
  SwayStage stage;
  if (!stage.wlr) {
    state.SkipWithError("no headless sway with the wlroots backend");
    return;
  }
  double client = 0, wall = 0;
  std::int64_t captures = 0;
  const double swayBefore = CpuSeconds(stage.sway.Pid());
  const Clock::time_point start = Clock::now();
  WaylandFrame frame;
  for (auto _ : state) {
    state.PauseTiming();
    std::this_thread::sleep_for(10ms);
    state.ResumeTiming();
    const Clock::time_point t0 = Clock::now();
    const double c0 = ThreadCpuSeconds();
    if (!stage.wlr->LatestFrame(frame)) {
      state.SkipWithError("a capture failed");
      return;
    }
    client += ThreadCpuSeconds() - c0;
    wall += Seconds(Clock::now() - t0);
    ++captures;
  }
  const double span = Seconds(Clock::now() - start);
  const double swayCpu = CpuSeconds(stage.sway.Pid()) - swayBefore;
  // sway's idle share over as long again, to take out of the captures' figure.
  const double idleBefore = CpuSeconds(stage.sway.Pid());
  std::this_thread::sleep_for(std::chrono::duration<double>(std::min(span, 5.0)));
  const double idleRate = (CpuSeconds(stage.sway.Pid()) - idleBefore) / std::min(span, 5.0);
  state.counters["wall_ms"] = 1e3 * wall / static_cast<double>(captures);
  state.counters["client_cpu_ms"] = 1e3 * client / static_cast<double>(captures);
  state.counters["sway_cpu_ms"] = 1e3 * (swayCpu - idleRate * span) / static_cast<double>(captures);
  state.counters["width"] = frame.width;
  state.counters["height"] = frame.height;
}

double SpanSeconds() {
  if (const char* v = std::getenv("KELVORA_BENCH_PROCESS_SECONDS")) {
    const double s = std::atof(v);
    if (s > 0) return s;
  }
  return 10.0;
}

// One look every 500 ms for the span: the shares of a core of this process's looks and of
// sway above its idle (measured over the same span before).
void BM_WlrMonitoring(benchmark::State& state) {
  SwayStage stage;
  if (!stage.wlr) {
    state.SkipWithError("no headless sway with the wlroots backend");
    return;
  }
  const double span = SpanSeconds();
  for (auto _ : state) {
    const double idle0 = CpuSeconds(stage.sway.Pid());
    std::this_thread::sleep_for(std::chrono::duration<double>(span));
    const double idle = CpuSeconds(stage.sway.Pid()) - idle0;
    const double sway0 = CpuSeconds(stage.sway.Pid());
    const double client0 = ThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    WaylandFrame frame;
    for (int tick = 1; Seconds(Clock::now() - start) < span; ++tick) {
      if (!stage.wlr->LatestFrame(frame)) {
        state.SkipWithError("a capture failed");
        return;
      }
      std::this_thread::sleep_until(start + tick * 500ms);
    }
    const double elapsed = Seconds(Clock::now() - start);
    state.counters["client_cpu_percent"] = 100 * (ThreadCpuSeconds() - client0) / elapsed;
    state.counters["sway_cpu_percent"] =
        100 * (CpuSeconds(stage.sway.Pid()) - sway0 - idle * elapsed / span) / elapsed;
    state.counters["sway_idle_percent"] = 100 * idle / span;
  }
}

}  // namespace

BENCHMARK(BM_WlrCapture)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WlrMonitoring)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace kelvora
