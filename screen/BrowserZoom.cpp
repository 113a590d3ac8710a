#include "screen/BrowserZoom.h"

#include "screen/PageScale.h"

#include <cctype>
#include <cmath>
#include <span>
#include <string>

namespace kelvora {

namespace {

// The zoom levels below 100 %, in the order the zoom-out keystroke steps through them
// (Chromium's thirds exact; Firefox's by tenths, as its current releases have them).
constexpr double kChromiumSteps[] = {0.9, 0.8, 0.75, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25};
constexpr double kFirefoxSteps[] = {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2};

// How far scale x zoom may lie from 1 and still draw one window pixel per page pixel.
constexpr double kExact = 1e-3;

std::span<const double> StepsOf(BrowserKind browser) {
  switch (browser) {
    case BrowserKind::Chromium:
      return kChromiumSteps;
    case BrowserKind::Firefox:
      return kFirefoxSteps;
    case BrowserKind::Other:
      break;
  }
  return {};
}

}  // namespace

BrowserKind BrowserKindOfClass(std::string_view windowClass) {
  std::string lower(windowClass);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto has = [&](const char* part) { return lower.find(part) != std::string::npos; };
  if (has("chrom")) return BrowserKind::Chromium;  // chromium, google-chrome, Chrome_WidgetWin_1
  if (has("firefox") || has("navigator") || has("mozillawindowclass")) return BrowserKind::Firefox;
  return BrowserKind::Other;
}

int ZoomOutPresses(BrowserKind browser, double scale) {
  const std::span<const double> steps = StepsOf(browser);
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (std::fabs(scale * steps[i] - 1.0) <= kExact) return static_cast<int>(i) + 1;
  return 0;
}

bool DrawnAtFullZoom(BrowserKind browser, double scale) {
  if (scale == 1.0) return true;
  for (const double s : kPageScales) {
    if (s == kZoomedPageScale) continue;
    if (std::fabs(scale - s) < 1e-9) return true;
    if (browser == BrowserKind::Firefox && std::fabs(scale - 60.0 / std::round(60.0 / s)) < 1e-9)
      return true;
  }
  return false;
}

}  // namespace kelvora
