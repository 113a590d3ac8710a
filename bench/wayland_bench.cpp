// The real `kelvora` monitoring a page on a headless GNOME Wayland desktop (the reference
// table's page in Chromium as a native Wayland client, the game found, auto-play off): its
// share of one core and its resident memory, and the share mutter, PipeWire and WirePlumber
// take above their idle, measured first over the same span with the page shown and no kelvora.
// The stage is the Wayland end-to-end test's (tests/support/WaylandStage: the consent dialog
// answered with the test's own input; the test's own screen cast of the monitor runs in both
// spans). The span is 60 s, or KELVORA_BENCH_PROCESS_SECONDS.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/ProcessCpu.h"
#include "tests/support/Chromium.h"
#include "tests/support/ConsentDialog.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaylandStage.h"
#include "ui/DibWx.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using bench::CpuSeconds;
using bench::ProcessCpuSeconds;
using bench::ResidentMiB;

double Span() {
  if (const char* v = std::getenv("KELVORA_BENCH_PROCESS_SECONDS")) {
    const double s = std::atof(v);
    if (s > 0) return s;
  }
  return 60.0;
}

// CPU seconds of each watched process over one span, and the span's length.
struct SpanCpu {
  double kelvora = 0, mutter = 0, pipewire = 0, wireplumber = 0, seconds = 0;
  double frames = 0;  // of the test's own screen cast: the screen's changes
};

SpanCpu Measure(testing::WaylandStage& stage, pid_t kelvora, double span, double* peakMiB) {
  testing::GnomeHeadless& gnome = stage.Desktop();
  const pid_t mutter = gnome.Pid("mutter"), pipewire = gnome.Pid("pipewire"),
              wireplumber = gnome.Pid("wireplumber");
  const auto read = [&](SpanCpu& at) {
    at.kelvora = kelvora > 0 ? CpuSeconds(kelvora) : 0;
    at.mutter = ProcessCpuSeconds(mutter);
    at.pipewire = ProcessCpuSeconds(pipewire);
    at.wireplumber = ProcessCpuSeconds(wireplumber);
  };
  SpanCpu first, last;
  read(first);
  const std::uint64_t frames0 = stage.Screen().Frames();
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::duration<double>(span);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(
        std::min<std::chrono::duration<double>>(1s, end - std::chrono::steady_clock::now()));
    if (kelvora > 0 && peakMiB) *peakMiB = std::max(*peakMiB, ResidentMiB(kelvora));
  }
  read(last);
  const double frames = static_cast<double>(stage.Screen().Frames() - frames0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {last.kelvora - first.kelvora,
          last.mutter - first.mutter,
          last.pipewire - first.pipewire,
          last.wireplumber - first.wireplumber,
          seconds,
          frames};
}

void WaylandMonitoring(benchmark::State& state, bool shared) {
  if (!testing::GnomeHeadless::Available() || !testing::ChromiumAvailable()) {
    state.SkipWithError("the headless GNOME desktop or Chromium is not installed");
    return;
  }
  testing::TempDir out("kelvora-bench-wayland");
  testing::WaylandStage stage({.width = 1600, .height = 1200, .artifacts = out.Path()});
  if (!stage.Ok()) {
    state.SkipWithError(stage.Error().c_str());
    return;
  }
  testing::Child table({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "16"});
  const int port = table.Started() ? testing::ReadServedPort(table) : 0;
  if (port <= 0 || !stage.StartBrowser(testing::WaylandBrowser::kChromium,
                                       "http://127.0.0.1:" + std::to_string(port) + "/")) {
    state.SkipWithError("the table's page did not start");
    return;
  }
  const double span = Span();
  SpanCpu idle, busy;
  double peakMiB = 0, lastMiB = 0;
  for (auto _ : state) {
    std::this_thread::sleep_for(8s);  // the browser's start-up is not part of the idle span
    idle = Measure(stage, -1, span, nullptr);
    std::unique_ptr<testing::KelvoraProcess> refused;
    pid_t kelvora = -1;
    if (shared) {
      const DibImagePtr skin = LoadResourcePicture(kSkinBitmap);
      if (!stage.KelvoraSharing() || !skin ||
          !stage.HintShown(testing::PanelPixels(*skin, {0, 0}), 60s)) {
        state.SkipWithError(("kelvora did not find the page: " + stage.Error()).c_str());
        return;
      }
      kelvora = stage.Kelvora()->Pid();
    } else {
      // Its window alone: the user refused to share the screen.
      std::string why;
      refused = stage.StartKelvora();
      if (!refused ||
          !testing::AnswerConsentDialog(stage.Remote(), stage.Screen(), false, 30s, &why)) {
        state.SkipWithError(("the dialog was not refused: " + why).c_str());
        return;
      }
      kelvora = refused->Pid();
    }
    std::this_thread::sleep_for(5s);
    busy = Measure(stage, kelvora, span, &peakMiB);
    lastMiB = ResidentMiB(kelvora);
    state.SetIterationTime(busy.seconds);
  }
  const auto share = [](double cpu, double seconds) { return 100.0 * cpu / seconds; };
  state.counters["cpu_percent"] = share(busy.kelvora, busy.seconds);
  state.counters["rss_mib"] = lastMiB;
  state.counters["rss_peak_mib"] = peakMiB;
  state.counters["mutter_idle_percent"] = share(idle.mutter, idle.seconds);
  state.counters["mutter_above_idle_percent"] =
      share(busy.mutter, busy.seconds) - share(idle.mutter, idle.seconds);
  state.counters["pipewire_idle_percent"] = share(idle.pipewire, idle.seconds);
  state.counters["pipewire_above_idle_percent"] =
      share(busy.pipewire, busy.seconds) - share(idle.pipewire, idle.seconds);
  state.counters["screen_changes_per_s_idle"] = idle.frames / idle.seconds;
  state.counters["screen_changes_per_s"] = busy.frames / busy.seconds;
  state.counters["wireplumber_above_idle_percent"] =
      share(busy.wireplumber, busy.seconds) - share(idle.wireplumber, idle.seconds);
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_WaylandProcess/monitoring", WaylandMonitoring, true)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("BM_WaylandProcess/refused", WaylandMonitoring, false)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kSecond);
  return true;
}();

}  // namespace
}  // namespace kelvora
