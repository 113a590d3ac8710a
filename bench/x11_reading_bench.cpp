// The locked read with a real capture: ReadScreenState on the table (`marivo-table window`,
// played to a table with cards) in a 1280 x 1024 window on an Xvfb of the benchmark's own, the
// window captured through MIT-SHM at every read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "bench/TablePlay.h"
#include "platform/x11/X11Desktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "tests/support/Process.h"
#include "tests/support/TableState.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSeed = 16;

void ReadLockedX11(benchmark::State& state) {
  if (!testing::XvfbServer::Available()) {
    state.SkipWithError("Xvfb is not installed");
    return;
  }
  testing::XvfbServer x({.width = 1280, .height = 1024});
  if (!x.Ok()) {
    state.SkipWithError(("Xvfb: " + x.Error()).c_str());
    return;
  }
  testing::Child table({MARIVO_TABLE_BIN, "window", "--seed", std::to_string(kSeed), "--port", "0"},
                       {"DISPLAY=" + x.DisplayName()});
  const int port = testing::ReadServedPort(table);
  const bool shown = port > 0 && testing::WaitFor(
                                     [&] {
                                       return x.Run({"xdotool", "search", "--sync", "--onlyvisible",
                                                     "--classname", "^marivo-table$", "windowmove",
                                                     "0", "0", "windowsize", "1280", "1024"}) == 0;
                                     },
                                     15s);
  auto desktop = X11Desktop::Open(x.DisplayName().c_str());
  if (!shown || !desktop) {
    state.SkipWithError("the table did not show");
    return;
  }
  // Real clicks on the window at (0, 0) (no window manager, no frame): the game area lies at
  // (20, 40) in it.
  InputService& input = desktop->Input();
  const bool played = bench::PlayToTable(kSeed, [&](int ax, int ay) {
    input.MoveCursor(20 + ax, 40 + ay);
    input.SendButton(MouseButton::Left, true);
    input.SendButton(MouseButton::Left, false);
    std::this_thread::sleep_for(100ms);
    return true;
  });
  const auto atTable = [&] {
    const auto json = testing::TableState(port);
    return json && json->value("kind", 0) == 1;
  };
  if (!played || !testing::WaitFor(atTable, 5s)) {
    state.SkipWithError("the table could not be played to a table screen");
    return;
  }
  ScopedPlatform scoped(desktop->AsPlatform());
  ResetScreenState();
  GameScreen screen;
  // The window repaints after the resize and the clicks: read until the table is locked.
  const bool locked = testing::WaitFor(
      [&] {
        const ScreenReading r = screen.ReadScreenState();
        if (TheScreenState().areaLocked && r.screenKind == kScreenTable) return true;
        std::this_thread::sleep_for(50ms);
        return false;
      },
      15s);
  if (!locked) {
    state.SkipWithError("the table was never found");
    ResetScreenState();
    return;
  }
  Rect rect;
  ThePlatform().windows->GetRect(screen.GameWindow(), rect);
  for (auto _ : state) benchmark::DoNotOptimize(screen.ReadScreenState());
  if (!TheScreenState().areaLocked) state.SkipWithError("the lock was lost");
  state.counters["window_w"] = rect.Width();
  state.counters["window_h"] = rect.Height();
  ResetScreenState();
  TheCaptureState() = CaptureState{};
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_ReadScreenStateLocked/capture_included_x11", ReadLockedX11)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  return true;
}();

}  // namespace
}  // namespace kelvora
