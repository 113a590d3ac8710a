// One unlocked search phase of the game-area search, side by side with OpenCV: the eight anchor
// templates searched in the program's order over the part of a window capture that the phase
// covers. Kelvora runs its tolerant first-match search (FindTemplate: crop, template load,
// search); OpenCV runs matchTemplate with TM_SQDIFF and minMaxLoc on the same pixels, on one
// thread, and takes a template as found when its best place lies within the same per-channel
// tolerance on average. The OpenCV side of each pair runs first and the Kelvora side reports
// how many times faster it was in CPU time (opencv_ratio).
//
// Two pictures: a 1920 x 1080 window of noise that holds no anchor (each iteration searches the
// next of the six phases, so a run of whole sweeps gives the mean phase), and a capture of the
// table in Chromium (bench/data), searched in the phase that holds the table's anchor; there both
// sides must report the same point.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/AnchorPhase.h"
#include "image/DibImageBMP.h"
#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"

namespace kelvora {
namespace {

using bench::kAnchorTemplates;

// A picture's pixels as OpenCV sees them: top row first, blue-green-red bytes (a copy).
cv::Mat ToMat(const DibImage& picture) {
  cv::Mat m(picture.Height(), picture.Width(), CV_8UC3);
  for (std::int32_t r = 0; r < picture.Height(); ++r)
    std::memcpy(m.ptr(r), picture.TopRow(r), static_cast<std::size_t>(picture.Width()) * 3);
  return m;
}

// The picture searched: a window of that picture on a simulated desktop, captured once as the
// game-area search does; the benchmarks then search in that capture.
struct PhaseBed {
  SimDesktop desk;
  WindowId window = kNoWindow;
  Rect windowRect;
  cv::Mat capture;  // the same capture for OpenCV
  std::vector<cv::Mat> templates;
  std::string error;

  explicit PhaseBed(DibImagePtr picture)
      : desk(picture ? picture->Width() : 1, picture ? picture->Height() : 1) {
    if (!picture) {
      error = "no picture";
      return;
    }
    SimWindow w;
    w.title = "Picture";
    w.className = "picture";
    w.rect = {0, 0, picture->Width(), picture->Height()};
    w.picture = std::move(picture);
    window = desk.AddWindow(std::move(w));
    desk.SetForeground(window);
    ScopedPlatform scoped(desk.AsPlatform());
    desk.GetRect(window, windowRect);
    CaptureGameWindow(window);
    capture = ToMat(*TheCaptureState().windowCapture);
    for (const AnchorTemplate& a : kAnchorTemplates) {
      const DibImagePtr t = LoadTemplateBitmap(a.id);
      if (!t) {
        error = "template " + std::to_string(a.id) + " is missing";
        return;
      }
      templates.push_back(ToMat(*t));
    }
  }
};

DibImagePtr Noise(std::int32_t width, std::int32_t height) {
  DibImagePtr noise = MakePicture(width, height);
  std::uint32_t r = 12345;
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* row = noise->PixelRow(y);
    for (std::int32_t i = 0; i < width * 3; ++i) {
      r = r * 1103515245u + 12345u;
      row[i] = static_cast<std::uint8_t>(r >> 16);
    }
  }
  return noise;
}

PhaseBed& NoiseBed() {
  static PhaseBed bed(Noise(1920, 1080));
  return bed;
}

PhaseBed& ChromiumBed() {
  static PhaseBed bed(ReadBmpFile(KELVORA_BENCH_DATA "/table_chromium.bmp"));
  return bed;
}

// The OpenCV search of one phase: the first template, in the program's order, whose best
// place has a sum of squared differences no larger than every channel being off by the
// tolerance; its centre in window coordinates.
bool OpenCvPhase(const PhaseBed& bed, const Rect& area, Point& point) {
  const cv::Mat crop = bed.capture(
      cv::Rect(area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1));
  cv::Mat result;
  for (std::size_t i = 0; i < bed.templates.size(); ++i) {
    const cv::Mat& t = bed.templates[i];
    if (t.cols > crop.cols || t.rows > crop.rows) continue;
    cv::matchTemplate(crop, t, result, cv::TM_SQDIFF);
    double best = 0;
    cv::Point at;
    cv::minMaxLoc(result, &best, nullptr, &at);
    const double tol = kAnchorTemplates[i].tolerance;
    if (best <= tol * tol * 3.0 * t.cols * t.rows) {
      point = {area.left + at.x + t.cols / 2, area.top + at.y + t.rows / 2};
      return true;
    }
  }
  return false;
}

// The phase of 1..6 in which the program finds an anchor in the bed's capture; 0 when none.
std::int32_t PhaseWithAnchor(PhaseBed& bed) {
  ScopedPlatform scoped(bed.desk.AsPlatform());
  for (std::int32_t phase = 1; phase <= 6; ++phase) {
    Point p;
    if (bench::KelvoraPhase(bed.window, bench::PhaseArea(phase, bed.windowRect), p) >= 0)
      return phase;
  }
  return 0;
}

// CPU time of this thread: both sides run on one thread, and the machine may be shared.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double& OpenCvSeconds(bool chromium) {
  static double seconds[2] = {0, 0};
  return seconds[chromium ? 1 : 0];
}

void AnchorPhase(benchmark::State& state, bool chromium, bool opencv) {
  PhaseBed& bed = chromium ? ChromiumBed() : NoiseBed();
  if (!bed.error.empty()) {
    state.SkipWithError(bed.error.c_str());
    return;
  }
  const std::int32_t fixedPhase = chromium ? PhaseWithAnchor(bed) : 0;
  if (chromium && fixedPhase == 0) {
    state.SkipWithError("no anchor found in the Chromium capture");
    return;
  }
  cv::setNumThreads(1);
  ScopedPlatform scoped(bed.desk.AsPlatform());
  std::int32_t phase = 0;
  bool found = false;
  Point point;
  const double start = ThreadCpuSeconds();
  for (auto _ : state) {
    phase = fixedPhase ? fixedPhase : phase % 6 + 1;
    const Rect area = bench::PhaseArea(phase, bed.windowRect);
    found =
        opencv ? OpenCvPhase(bed, area, point) : bench::KelvoraPhase(bed.window, area, point) >= 0;
    benchmark::DoNotOptimize(found);
  }
  const double seconds = (ThreadCpuSeconds() - start) / static_cast<double>(state.iterations());
  if (found != chromium) {
    state.SkipWithError(chromium ? "the anchor was not found" : "an anchor was found in noise");
    return;
  }
  if (chromium) {
    // Both sides must agree on the point; the other side's is worked out here, untimed.
    Point other;
    const Rect area = bench::PhaseArea(fixedPhase, bed.windowRect);
    const bool otherFound =
        opencv ? bench::KelvoraPhase(bed.window, area, other) >= 0 : OpenCvPhase(bed, area, other);
    if (!otherFound || other.x != point.x || other.y != point.y) {
      state.SkipWithError("Kelvora and OpenCV disagree on the anchor's point");
      return;
    }
    state.counters["x"] = point.x;
    state.counters["y"] = point.y;
    state.counters["phase"] = fixedPhase;
  }
  if (opencv) {
    OpenCvSeconds(chromium) = seconds;
  } else if (OpenCvSeconds(chromium) > 0) {
    state.counters["opencv_ratio"] = OpenCvSeconds(chromium) / seconds;
  }
}

}  // namespace
}  // namespace kelvora

// Whole sweeps of the six phases for the noise picture; the OpenCV side of each pair first.
namespace {
const bool registered = [] {
  using kelvora::AnchorPhase;
  benchmark::RegisterBenchmark("BM_AnchorPhase/opencv", AnchorPhase, false, true)
      ->Iterations(6)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_AnchorPhase/kelvora", AnchorPhase, false, false)
      ->Iterations(600)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_AnchorPhaseChromium/opencv", AnchorPhase, true, true)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_AnchorPhaseChromium/kelvora", AnchorPhase, true, false)
      ->Iterations(300)
      ->Unit(benchmark::kMillisecond);
  return true;
}();
}  // namespace
