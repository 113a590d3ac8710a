// Reading a page drawn at a device scale on the simulated desktop, next to the same page at its
// natural size: the unlocked search (BM_ScaledSearchPhase: whole sweeps of the six phases, each
// started unlocked, over the table screen of reading_bench.cpp drawn at the scale; and
// BM_ScaledSearchAgain, the same once the page's scale is known, as after a change of the
// game's screen) and the locked read with its capture (BM_ScaledReadLocked). And what the
// scaled search adds to a search tick that finds nothing (BM_NoGameSearchPhase: a 1920 x 1080
// window with no game, each phase whole, and the scaled search alone on the same capture and
// areas).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "screen/PageScaleSearch.h"
#include "table/Scale.h"
#include "table/app/Capture.h"

namespace kelvora {
namespace {

constexpr int kPhases = 6;

// The table screen of the natural-size reading benchmark (seed 16 in a 1280 x 1024 page, the
// game at 200, 150) drawn at scale into a window that fills a desktop of its size.
struct ScaledDesk {
  explicit ScaledDesk(double scale, bool smoothed)
      : desk(static_cast<std::int32_t>(std::lround(1280 * scale)),
             static_cast<std::int32_t>(std::lround(1024 * scale))) {
    auto capture = marivo::app::MakeCapture(16, std::pair{1280, 1024}, std::pair{200, 150});
    SimWindow w;
    w.title = "Marivo";
    w.className = "marivo-table";
    w.rect = {0, 0, desk.ScreenWidth(), desk.ScreenHeight()};
    w.picture = scale == 1.0 ? std::move(capture.picture)
                             : marivo::ScalePicture(*capture.picture, scale, smoothed);
    window = desk.AddWindow(std::move(w));
    desk.SetForeground(window);
  }
  SimDesktop desk;
  WindowId window = kNoWindow;
};

// Time per phase, from iterations of whole sweeps.
benchmark::Counter PerPhase() {
  return benchmark::Counter(
      kPhases, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// With again, each sweep searches as after a change of the game's screen in the same window:
// the scale the page was last found at is known; else as the first time.
void ScaledSearchPhase(benchmark::State& state, double scale, bool smoothed, bool again) {
  ScaledDesk t(scale, smoothed);
  ScopedPlatform scoped(t.desk.AsPlatform());
  ResetScreenState();
  SeekScaledPages(true);
  GameScreen screen;
  std::int64_t found = 0;
  bool otherScale = false;
  for (auto _ : state) {
    for (int i = 0; i < kPhases; ++i) {
      TheScreenState().areaLocked = false;  // each phase searched as by an unlocked tick
      if (!again) TheScreenState().lastPage = {};
      // Each part searched as if its pixels had changed since the last sweep: the colour
      // pattern search skips a part that shows what it searched in vain before.
      TheScreenState().colourMisses.clear();
      if (!screen.FindGameArea()) continue;
      ++found;
      otherScale = otherScale || TheCaptureState().page.scale != scale;
    }
  }
  if (found == 0) state.SkipWithError("the table was never found");
  if (otherScale) state.SkipWithError("found at another scale");
  state.counters["phase"] = PerPhase();
  // Of the six phases, how many found the table (the rest searched every scale in vain).
  state.counters["found_per_sweep"] =
      static_cast<double>(found) / static_cast<double>(state.iterations());
  ResetScreenState();
  SeekScaledPages(true);
  TheCaptureState() = CaptureState{};
}

// With changing, every read sees other window pixels than the last (each byte's lowest bit
// flipped every other read, which reads the same), as when the game's screen moves between
// reads: no tile keeps its natural pixels.
void ScaledReadLocked(benchmark::State& state, double scale, bool smoothed, bool changing) {
  // The natural page's reading, which the scaled one must equal.
  std::string truth;
  {
    ScaledDesk natural(1.0, false);
    ScopedPlatform scoped(natural.desk.AsPlatform());
    ResetScreenState();
    SeekScaledPages(true);
    GameScreen screen;
    for (int i = 0; i < 7 && !TheScreenState().areaLocked; ++i) screen.FindGameArea();
    truth = screen.ReadScreenState().signature;
    ResetScreenState();
    SeekScaledPages(true);
    TheCaptureState() = CaptureState{};
  }
  ScaledDesk t(scale, smoothed);
  ScopedPlatform scoped(t.desk.AsPlatform());
  ResetScreenState();
  SeekScaledPages(true);
  GameScreen screen;
  for (int i = 0; i < 7 && !TheScreenState().areaLocked; ++i) screen.FindGameArea();
  std::string signature;
  SimWindow* window = t.desk.Find(t.window);
  DibImagePtr other;
  if (changing && window && window->picture) {
    other = MakePicture(window->picture->Width(), window->picture->Height());
    for (std::int32_t y = 0; y < other->Height(); ++y) {
      const std::uint8_t* from = window->picture->TopRow(y);
      std::uint8_t* to = other->TopRow(y);
      for (std::int32_t i = 0; i < 3 * other->Width(); ++i) to[i] = from[i] ^ 1;
    }
  }
  const CaptureState& cap = TheCaptureState();
  const std::uint64_t resampled = cap.tilesResampled, kept = cap.tilesKept;
  const std::uint64_t widened = cap.scaledWidened;
  for (auto _ : state) {
    if (other) std::swap(window->picture, other);
    ScreenReading r = screen.ReadScreenState();
    signature = r.signature;
    benchmark::DoNotOptimize(r);
  }
  if (!TheScreenState().areaLocked) state.SkipWithError("area not found");
  if (signature.empty() || signature != truth) state.SkipWithError("read other than unscaled");
  // Per read: the natural tiles resampled, those kept from the last read (their window pixels
  // unchanged), and the reads that captured the whole part after all.
  const auto perRead = [](std::uint64_t n) {
    return benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
  };
  state.counters["tiles_resampled"] = perRead(cap.tilesResampled - resampled);
  state.counters["tiles_kept"] = perRead(cap.tilesKept - kept);
  state.counters["widened"] = perRead(cap.scaledWidened - widened);
  ResetScreenState();
  SeekScaledPages(true);
  TheCaptureState() = CaptureState{};
}

const bool registered = [] {
  struct Case {
    const char* name;
    double scale;
    bool smoothed;
  };
  for (const Case& c : {Case{"x100", 1.0, false}, Case{"x150_pixelated", 1.5, false},
                        Case{"x150_smoothed", 1.5, true}, Case{"x175_pixelated", 1.75, false},
                        Case{"x175_smoothed", 1.75, true}, Case{"x200_pixelated", 2.0, false},
                        Case{"x200_smoothed", 2.0, true}, Case{"x250_pixelated", 2.5, false},
                        Case{"x250_smoothed", 2.5, true}, Case{"x300_pixelated", 3.0, false},
                        Case{"x300_smoothed", 3.0, true}}) {
    benchmark::RegisterBenchmark((std::string("BM_ScaledSearchPhase/") + c.name).c_str(),
                                 ScaledSearchPhase, c.scale, c.smoothed, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ScaledSearchAgain/") + c.name).c_str(),
                                 ScaledSearchPhase, c.scale, c.smoothed, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ScaledReadLocked/") + c.name).c_str(),
                                 ScaledReadLocked, c.scale, c.smoothed, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_ScaledReadLockedChanging/") + c.name).c_str(),
                                 ScaledReadLocked, c.scale, c.smoothed, true)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

// Windows without a game, 1920 x 1080: noise (as BM_UnlockedSearchPhase_1920x1080), one flat
// colour (a blank page), and the table's page with its game area painted over in the page's
// colour (the page around a game that is not there).
enum class NoGame { Noise, Blank, EmptyPage };

DibImagePtr NoGamePicture(NoGame kind) {
  DibImagePtr p = MakePicture(1920, 1080);
  if (kind == NoGame::EmptyPage) {
    auto capture = marivo::app::MakeCapture(16, std::pair{1920, 1080}, std::pair{200, 150});
    p = std::move(capture.picture);
  }
  const std::uint8_t* page = p->TopRow(0);  // the page's colour in its first pixel
  const std::uint8_t bg[3] = {page[0], page[1], page[2]};
  std::uint32_t r = 12345;
  for (std::int32_t y = 0; y < 1080; ++y) {
    std::uint8_t* row = p->TopRow(y);
    for (std::int32_t x = 0; x < 1920; ++x)
      for (int c = 0; c < 3; ++c) {
        std::uint8_t& v = row[3 * x + c];
        switch (kind) {
          case NoGame::Noise:
            r = r * 1103515245u + 12345u;
            v = static_cast<std::uint8_t>(r >> 16);
            break;
          case NoGame::Blank:
            v = static_cast<std::uint8_t>(c == 0 ? 0xf0 : 0xee);
            break;
          case NoGame::EmptyPage:
            if (x >= 200 && x < 1000 && y >= 150 && y < 750) v = bg[c];
            break;
        }
      }
  }
  return p;
}

// Each iteration searches the six phases in turn, as six unlocked ticks do: Whole on the same
// picture every time, Changing with two pixels of every row changed before each phase (a page
// that moves: no part shows what was searched before), ScaledOnly the scaled search alone of
// those ticks, on the same capture and areas.
enum class Run { Whole, Changing, ScaledOnly };

void NoGameSearchPhase(benchmark::State& state, NoGame kind, Run run) {
  const bool scaledOnly = run == Run::ScaledOnly;
  SimDesktop desk(1920, 1080);
  SimWindow w;
  w.title = "Other";
  w.className = "other";
  w.rect = {0, 0, 1920, 1080};
  w.picture = NoGamePicture(kind);
  const WindowId id = desk.AddWindow(std::move(w));
  desk.SetForeground(id);
  ScopedPlatform scoped(desk.AsPlatform());
  ResetScreenState();
  SeekScaledPages(true);
  GameScreen screen;
  bool found = false;
  if (!scaledOnly) {
    DibImage* picture = desk.Find(id)->picture.get();
    std::uint32_t changes = 0;
    for (auto _ : state)
      for (int i = 0; i < kPhases; ++i) {
        // The first pixel and the middle one of every row, inside every part of the sweep,
        // take the phase's count: no part shows the same pixels twice.
        if (run == Run::Changing) {
          ++changes;
          for (std::int32_t y = 0; y < picture->Height(); ++y)
            for (std::uint8_t* p : {picture->TopRow(y), picture->TopRow(y) + 3 * (1920 / 2)}) {
              p[0] = static_cast<std::uint8_t>(changes);
              p[1] = static_cast<std::uint8_t>(changes >> 8);
            }
        }
        found = screen.FindGameArea() || found;
      }
  } else {
    screen.FindGameArea();  // the window's capture
    const DibImage* capture = TheCaptureState().windowCapture.get();
    const std::int32_t cw = capture ? capture->Width() - 1 : 0;
    const std::int32_t ch = capture ? capture->Height() - 1 : 0;
    for (auto _ : state)
      for (int phase = 1; phase <= kPhases; ++phase) {
        PageScale page;
        Point match;
        // The bands as wide as the game-area search makes them for the largest scale.
        const Rect area = SearchPhaseRect(phase, cw, ch, {}, kLargestPageScale);
        found = (capture && FindScaledAnchor(*capture, area, kScaleAnchors, page, match)) || found;
      }
  }
  if (found) state.SkipWithError("a game was found where there is none");
  state.counters["phase"] = PerPhase();
  ResetScreenState();
  SeekScaledPages(true);
  TheCaptureState() = CaptureState{};
}

const bool registeredNoGame = [] {
  struct Case {
    const char* name;
    NoGame kind;
  };
  for (const Case& c : {Case{"noise", NoGame::Noise}, Case{"blank", NoGame::Blank},
                        Case{"empty_page", NoGame::EmptyPage}})
    for (const auto& [run, name] :
         {std::pair{Run::Whole, "/whole"}, std::pair{Run::Changing, "/changing"},
          std::pair{Run::ScaledOnly, "/scaled_only"}})
      benchmark::RegisterBenchmark((std::string("BM_NoGameSearchPhase/") + c.name + name).c_str(),
                                   NoGameSearchPhase, c.kind, run)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace kelvora
