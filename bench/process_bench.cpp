// The real `kelvora` program's cost while it runs: its share of one core and its resident
// memory, read from /proc, over a span of monitoring (the table's window on the screen, the game
// found, auto-play off) and of searching (no game anywhere). Each run starts its own Xvfb with
// openbox, the table (`marivo-table window`) when the game is to be found, and a copy of the
// program in a folder of its own. The span is 60 s, or KELVORA_BENCH_PROCESS_SECONDS.
// The X server's own share is reported beside it: it does the copying of every capture. So is
// how often the program's window is drawn (X DAMAGE): each repaint is a frame a compositor
// composes again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "bench/ProcessCpu.h"
#include "bench/WindowDamage.h"
#include "platform/x11/X11Desktop.h"
#include "screen/GameScreen.h"
#include "tests/support/Process.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

double SpanSeconds() {
  if (const char* v = std::getenv("KELVORA_BENCH_PROCESS_SECONDS")) {
    const double s = std::atof(v);
    if (s > 0) return s;
  }
  return 60.0;
}

using bench::CpuSeconds;
using bench::ResidentMiB;

// Whether Kelvora's own area search, run here on the same display, finds the table.
bool TableFindable(const std::string& display) {
  auto desktop = X11Desktop::Open(display.c_str());
  if (!desktop) return false;
  ScopedPlatform scoped(desktop->AsPlatform());
  ResetScreenState();
  GameScreen screen;
  bool found = false;
  for (int i = 0; i < 7 && !found; ++i) found = screen.FindGameArea();
  ResetScreenState();
  return found;
}

// ini: the settings file the program starts with (empty: none, the defaults).
void KelvoraProcess(benchmark::State& state, bool withGame, const std::string& ini) {
  if (!testing::XvfbServer::Available()) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  testing::XvfbServer x({.width = 1280, .height = 1024, .windowManager = true});
  if (!x.Ok()) {
    state.SkipWithError(("Xvfb: " + x.Error()).c_str());
    return;
  }
  char pattern[] = "/tmp/kelvora-bench-process-XXXXXX";
  if (!::mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string dir = pattern;
  const std::string binary = dir + "/kelvora";
  std::error_code error;
  fs::copy_file(KELVORA_BIN, binary, error);
  fs::permissions(binary, fs::perms::owner_all, error);
  if (!ini.empty()) std::ofstream(dir + "/Orvanti.ini") << ini;

  pid_t table = -1;
  if (withGame) {
    table = x.Spawn({MARIVO_TABLE_BIN, "window", "--seed", "16"});
    // The table right of where the program's window opens.
    const bool placed = testing::WaitFor(
        [&] {
          return x.Run({"xdotool", "search", "--sync", "--onlyvisible", "--classname",
                        "^marivo-table$", "windowmove", "300", "0"}) == 0;
        },
        15s);
    if (!placed || !TableFindable(x.DisplayName())) {
      testing::XvfbServer::StopProcess(table);
      fs::remove_all(dir, error);
      state.SkipWithError("the table did not show or cannot be found");
      return;
    }
  }
  const pid_t program = x.Spawn({binary}, {}, dir + "/log.txt");
  const double span = SpanSeconds();
  double cpu = 0, serverCpu = 0, peakMiB = 0, lastMiB = 0;
  WindowDamage::Count drawn;
  for (auto _ : state) {
    // Start-up is not part of the span: the window shows and the first ticks run.
    std::this_thread::sleep_for(5s);
    WindowDamage damage(x.DisplayName(), program);
    damage.Drain();
    damage.Reset();
    const double cpu0 = CpuSeconds(program), server0 = CpuSeconds(x.ServerPid());
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(span);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(
          std::min<std::chrono::duration<double>>(1s, end - std::chrono::steady_clock::now()));
      lastMiB = ResidentMiB(program);
      peakMiB = std::max(peakMiB, lastMiB);
      damage.Drain();
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu1 = CpuSeconds(program), server1 = CpuSeconds(x.ServerPid());
    if (cpu0 < 0 || cpu1 < 0) {
      state.SkipWithError("kelvora exited during the span");
      break;
    }
    if (!damage.Ok()) {
      state.SkipWithError("the program's window was not found for its damage count");
      break;
    }
    damage.Drain();
    drawn = damage.Counted();
    drawn.pixels /= elapsed;
    cpu = 100.0 * (cpu1 - cpu0) / elapsed;
    serverCpu = 100.0 * (server1 - server0) / elapsed;
    state.SetIterationTime(elapsed);
  }
  testing::XvfbServer::StopProcess(program);
  if (table > 0) testing::XvfbServer::StopProcess(table);
  fs::remove_all(dir, error);
  state.counters["cpu_percent"] = cpu;
  state.counters["xserver_cpu_percent"] = serverCpu;
  state.counters["window_repaints_per_s"] = static_cast<double>(drawn.repaints) / span;
  state.counters["window_rects_per_s"] = static_cast<double>(drawn.rectangles) / span;
  state.counters["window_pixels_per_s"] = drawn.pixels;
  state.counters["rss_mib"] = lastMiB;
  state.counters["rss_peak_mib"] = peakMiB;
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_KelvoraProcess/monitoring", KelvoraProcess, true, "")
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  // Without AlwaysHint no marker blinks on the still page: nothing the window shows changes.
  benchmark::RegisterBenchmark("BM_KelvoraProcess/monitoring_without_always_hint", KelvoraProcess,
                               true, "[GENERAL]\nAlwaysHint:=0\n")
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_KelvoraProcess/searching", KelvoraProcess, false, "")
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
}  // namespace kelvora
