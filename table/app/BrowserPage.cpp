#include "table/app/BrowserPage.h"

#include <algorithm>
#include <cmath>

#include "table/Scale.h"

namespace marivo::app {

namespace {

// Chromium's preset zoom factors (what its zoom menu and Control+minus/plus step through).
constexpr double kChromiumLevels[] = {0.25, 1.0 / 3.0, 0.5,  2.0 / 3.0, 0.75, 0.8, 0.9, 1.0, 1.1,
                                      1.25, 1.5,       1.75, 2.0,       2.5,  3.0, 4.0, 5.0};

// The level index nearest to zoom.
std::size_t NearestLevel(double zoom) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < std::size(kChromiumLevels); ++i)
    if (std::fabs(kChromiumLevels[i] - zoom) < std::fabs(kChromiumLevels[best] - zoom)) best = i;
  return best;
}

// Page pixels that cover `window` window pixels at scale, with one to spare for the filter.
int PageSpan(int window, double scale) {
  return static_cast<int>(std::ceil(window / scale)) + 1;
}

}  // namespace

std::span<const double> ChromiumZoomLevels() {
  return kChromiumLevels;
}

bool BrowserPage::Press(ZoomKey key) {
  const double before = zoom_;
  const std::size_t at = NearestLevel(zoom_);
  switch (key) {
    case ZoomKey::kReset:
      zoom_ = 1.0;
      break;
    case ZoomKey::kOut:
      if (at > 0) zoom_ = kChromiumLevels[at - 1];
      break;
    case ZoomKey::kIn:
      if (at + 1 < std::size(kChromiumLevels)) zoom_ = kChromiumLevels[at + 1];
      break;
  }
  return zoom_ != before;
}

double BrowserPage::DrawScale() const {
  const double s = deviceScale_ * zoom_;
  return std::fabs(s - 1.0) < 1e-9 ? 1.0 : s;
}

kelvora::DibImagePtr BrowserPage::Render(const View& view, int width, int height) const {
  const double s = DrawScale();
  if (s == 1.0) return RenderWindow(view, width, height, kWindowAreaX, kWindowAreaY);
  // The page is never narrower than the table's smallest window: a browser scrolls the rest.
  const int pageWidth = std::max(PageSpan(width, s), kMinWindowWidth);
  const int pageHeight = std::max(PageSpan(height, s), kMinWindowHeight);
  const kelvora::DibImagePtr page =
      RenderWindow(view, pageWidth, pageHeight, kWindowAreaX, kWindowAreaY);
  kelvora::DibImagePtr out = kelvora::MakePicture(width, height);
  if (!page || !out) return nullptr;
  ScaleInto(*page, *out, s, smoothed_);
  return out;
}

AreaPoint BrowserPage::ToArea(int x, int y) const {
  const double s = DrawScale();
  const auto page = [s](int v) { return static_cast<int>(std::floor((v + 0.5) / s)); };
  return {page(x) - kWindowAreaX, page(y) - kWindowAreaY};
}

int BrowserPage::WindowWidth() const {
  return static_cast<int>(std::lround(kMinWindowWidth * deviceScale_));
}

int BrowserPage::WindowHeight() const {
  return static_cast<int>(std::lround(kMinWindowHeight * deviceScale_));
}

}  // namespace marivo::app
