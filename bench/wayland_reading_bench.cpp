// Reading and clicking through the Wayland seam as Kelvora does, next to X11: the reference
// table's page in Chromium (served by `marivo-table serve`, played to a table with cards), read
// and clicked by this process through the seam.
//  - Wayland: a headless GNOME desktop (tests/support/WaylandStage), the page in Chromium as a
//    native Wayland client, the seam over the desktop portal (PortalBackend: frames through
//    PipeWire, input through the portal's remote desktop), its consent dialog answered with
//    the test's own input (mutter's remote desktop).
//  - X11: Xvfb, the page in Chromium on it, the seam over X11 (MIT-SHM capture, XTest input).
// BM_ReadScreenStateLocked/capture_included_wayland: the locked read with the newest frame
// packed into the capture at every read. BM_ClickToPage/*: from the press of a click by the
// rules sent through the seam's input (the button let up 30 ms after) until a capture of the
// game window through the seam differs from the one before, 12 clicks; the median, least and
// largest are reported (`median_ms`, `min_ms`, `max_ms`; the time column is the median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/TablePlay.h"
#include "platform/wayland/WaylandDesktop.h"
#include "platform/wayland/portal/PortalBackend.h"
#include "platform/x11/X11Desktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "table/Game.h"
#include "table/Layout.h"
#include "tests/support/Chromium.h"
#include "tests/support/ConsentDialog.h"
#include "tests/support/Process.h"
#include "tests/support/TableState.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaylandStage.h"
#include "tests/support/XvfbServer.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeed = 16;
constexpr int kClicks = 12;

// Environment entries ("NAME=value", or a bare "NAME" removed) in force while in scope, the old
// values restored after: this process as a program of the desktop.
class ScopedEnv {
 public:
  explicit ScopedEnv(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      const std::size_t eq = entry.find('=');
      const std::string name = entry.substr(0, eq);
      const char* old = std::getenv(name.c_str());
      saved_.push_back({name, old != nullptr, old ? old : ""});
      if (eq == std::string::npos)
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), entry.c_str() + eq + 1, 1);
    }
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->had ? ::setenv(it->name.c_str(), it->value.c_str(), 1) : ::unsetenv(it->name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// A table served on loopback and played by the rules to a table with cards (the page follows
// the served game).
struct ServedTable {
  testing::Child child{{MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", std::to_string(kSeed)}};
  int port = testing::ReadServedPort(child);
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
};

// Reads through the platform in force until the page is locked at a table screen.
bool LockTable(GameScreen& screen) {
  ResetScreenState();
  return testing::WaitFor(
      [&] {
        const ScreenReading r = screen.ReadScreenState();
        if (TheScreenState().areaLocked && r.screenKind == kScreenTable) return true;
        std::this_thread::sleep_for(50ms);
        return false;
      },
      30s);
}

// The game window's capture, as a checksum of its bytes.
std::uint64_t WindowSum(WindowId window) {
  DibImagePtr picture;
  CaptureWindow(window, picture);
  if (!picture) return 0;
  std::uint64_t sum = 1469598103934665603ull;
  for (int y = 0; y < picture->Height(); ++y) {
    const std::uint8_t* row = picture->TopRow(y);
    for (int x = 0; x < 3 * picture->Width(); x += 7) sum = (sum ^ row[x]) * 1099511628211ull;
  }
  return sum;
}

// Clicks by the rules from the locked table on (the mirror follows the served game from
// `mirror`'s state) and times each until the game window's capture changes; the times in ms.
std::vector<double> TimeClicks(GameScreen& screen, marivo::Game& mirror) {
  std::vector<double> times;
  InputService& input = *ThePlatform().input;
  Rect window;
  ThePlatform().windows->GetRect(screen.GameWindow(), window);
  // Game-area points to window points: the table's anchor lies at a fixed game-area point.
  const marivo::AreaPoint anchor = marivo::AnchorPoint(kScreenTable);
  const Point origin{screen.GameOrigin().x - anchor.x, screen.GameOrigin().y - anchor.y};
  for (int i = 0; i < kClicks; ++i) {
    const auto points = mirror.CorrectClickPoints();
    if (points.empty()) break;
    std::this_thread::sleep_for(400ms);  // the page at rest after the last click's changes
    const std::uint64_t before = WindowSum(screen.GameWindow());
    input.MoveCursor(window.left + origin.x + points[0].x, window.top + origin.y + points[0].y);
    // Spaced as the portal's input needs (30 ms), on both desktops alike; the button is let up
    // 30 ms after the press while the captures look on. The page answers the press or, for
    // some of its buttons, the release; the time runs from the press.
    std::this_thread::sleep_for(30ms);
    input.SendButton(MouseButton::Left, true);
    const Clock::time_point sent = Clock::now();
    bool released = false;
    const bool changed = testing::WaitFor(
        [&] {
          if (!released && Clock::now() - sent >= 30ms) {
            input.SendButton(MouseButton::Left, false);
            released = true;
          }
          return WindowSum(screen.GameWindow()) != before;
        },
        3s);
    const Clock::time_point seen = Clock::now();
    if (!released) input.SendButton(MouseButton::Left, false);
    if (!changed) break;
    times.push_back(std::chrono::duration<double, std::milli>(seen - sent).count());
    mirror.Click(points[0], 0);
  }
  return times;
}

void ReportTimes(benchmark::State& state, std::vector<double> times, int port) {
  if (times.size() < kClicks) {
    const std::string error = "click " + std::to_string(times.size() + 1) +
                              " did not change the page; the table counts " +
                              std::to_string(testing::TableCount(port, "clicks")) + " clicks, " +
                              std::to_string(testing::TableCount(port, "misses")) + " misses";
    state.SkipWithError(error.c_str());
    return;
  }
  std::sort(times.begin(), times.end());
  state.SetIterationTime(times[times.size() / 2] / 1000.0);
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["min_ms"] = times.front();
  state.counters["max_ms"] = times.back();
}

// The mirror of the served game, played to the table screen as the page was.
marivo::Game PlayedMirror() {
  marivo::Game mirror(kSeed);
  bench::PlayToTable(kSeed, [&](int x, int y) {
    for (const auto& point : mirror.CorrectClickPoints())
      if (point.x == x && point.y == y) {
        mirror.Click(point, 0);
        break;
      }
    return true;
  });
  return mirror;
}

// What both Wayland benchmarks run on: the stage, the page, and this process's own seam over
// the portal, granted.
struct WaylandSeam {
  testing::TempDir out{"kelvora-bench-wayland-read"};
  testing::WaylandStage stage{{.width = 1600, .height = 1200, .artifacts = out.Path()}};
  ServedTable table;
  std::unique_ptr<ScopedEnv> bus;
  std::unique_ptr<WaylandDesktop> desktop;
  std::string error;

  WaylandSeam() {
    if (!stage.Ok()) {
      error = stage.Error();
      return;
    }
    bus = std::make_unique<ScopedEnv>(stage.Desktop().Env());
    std::string why;
    auto backend = PortalBackend::Open(why, out.File("token"));
    if (!backend) {
      error = "no portal: " + why;
      return;
    }
    if (!testing::AnswerConsentDialog(stage.Remote(), stage.Screen(), true, 30s, &why)) {
      error = "the consent dialog: " + why;
      return;
    }
    WaylandFrame frame;
    if (!testing::WaitFor([&] { return backend->LatestFrame(frame); }, 10s)) {
      error = "no frame through the portal: " + backend->StateLine() +
              (backend->Running() ? " (running)" : " (not running)");
      return;
    }
    desktop = std::make_unique<WaylandDesktop>(std::move(backend));
    // The page after the dialog, which a window opening over it would hide.
    if (table.port <= 0 || !bench::PlayToTable(table.port, kSeed) ||
        !stage.StartBrowser(testing::WaylandBrowser::kChromium, table.Url()))
      error = "the table's page did not start";
  }
};

void ReadLockedWayland(benchmark::State& state) {
  if (!testing::GnomeHeadless::Available() || !testing::ChromiumAvailable()) {
    state.SkipWithError("the headless GNOME desktop or Chromium is not installed");
    return;
  }
  WaylandSeam seam;
  if (!seam.error.empty()) {
    state.SkipWithError(seam.error.c_str());
    return;
  }
  ScopedPlatform scoped(seam.desktop->AsPlatform());
  GameScreen screen;
  if (!LockTable(screen)) {
    state.SkipWithError("the table was never found through the portal");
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

void ClickToPageWayland(benchmark::State& state) {
  if (!testing::GnomeHeadless::Available() || !testing::ChromiumAvailable()) {
    state.SkipWithError("the headless GNOME desktop or Chromium is not installed");
    return;
  }
  WaylandSeam seam;
  if (!seam.error.empty()) {
    state.SkipWithError(seam.error.c_str());
    return;
  }
  ScopedPlatform scoped(seam.desktop->AsPlatform());
  GameScreen screen;
  if (!LockTable(screen)) {
    state.SkipWithError("the table was never found through the portal");
    ResetScreenState();
    return;
  }
  marivo::Game mirror = PlayedMirror();
  std::vector<double> times;
  for (auto _ : state) times = TimeClicks(screen, mirror);
  ReportTimes(state, times, seam.table.port);
  const int misses = testing::TableCount(seam.table.port, "misses");
  state.counters["misses"] = misses;
  ResetScreenState();
  TheCaptureState() = CaptureState{};
}

void ClickToPageX11(benchmark::State& state) {
  if (!testing::XvfbServer::Available() || !testing::ChromiumAvailable()) {
    state.SkipWithError("Xvfb or Chromium is not installed");
    return;
  }
  testing::XvfbServer x({.width = 1600, .height = 1200});
  ServedTable table;
  testing::TempDir profile("kelvora-bench-x11-chromium");
  if (!x.Ok() || table.port <= 0 || !bench::PlayToTable(table.port, kSeed)) {
    state.SkipWithError("no Xvfb or table");
    return;
  }
  const pid_t browser =
      x.Spawn(testing::ChromiumArgs(table.Url(), profile.File("chromium"), 900, 760));
  auto desktop = X11Desktop::Open(x.DisplayName().c_str());
  if (browser <= 0 || !desktop) {
    state.SkipWithError("Chromium did not start");
    return;
  }
  std::vector<double> times;
  {
    ScopedPlatform scoped(desktop->AsPlatform());
    GameScreen screen;
    if (LockTable(screen)) {
      marivo::Game mirror = PlayedMirror();
      for (auto _ : state) times = TimeClicks(screen, mirror);
    } else {
      state.SkipWithError("the table was never found on X11");
    }
    ResetScreenState();
    TheCaptureState() = CaptureState{};
  }
  testing::XvfbServer::StopProcess(browser);
  ReportTimes(state, times, table.port);
  state.counters["misses"] = testing::TableCount(table.port, "misses");
}

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_ReadScreenStateLocked/capture_included_wayland",
                               ReadLockedWayland)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_ClickToPage/x11", ClickToPageX11)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ClickToPage/wayland", ClickToPageWayland)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace kelvora
