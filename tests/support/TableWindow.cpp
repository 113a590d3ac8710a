#include "tests/support/TableWindow.h"

#include <cmath>
#include <cstring>

#include "table/Render.h"
#include "table/Scale.h"

namespace kelvora {

TableWindow::TableWindow(SimDesktop& desk, std::uint32_t seed, Rect rect, Point offset,
                         const char* title, const char* className, marivo::RuleOptions options,
                         TableScale drawn)
    : desk_(desk), game_(seed, options), offset_(offset), drawn_(drawn) {
  SimWindow w;
  w.title = title;
  w.className = className;
  w.rect = rect;
  w.painter = [this](DibImage& window) {
    if (stale_ && desk_.ElapsedMs() - clickedAt_ >= repaintDelay_) stale_ = false;
    const marivo::View& view = stale_ ? shown_ : game_.GetView();
    const bool scaled = drawn_.scale != 1.0;
    // A scaled page is drawn at its natural size, then scaled onto the window.
    if (scaled)
      FitPicture(natural_, static_cast<std::int32_t>(std::ceil(window.Width() / drawn_.scale)) + 1,
                 static_cast<std::int32_t>(std::ceil(window.Height() / drawn_.scale)) + 1);
    DibImage& canvas = scaled ? *natural_ : window;
    // A plain page colour around the game area.
    if (std::uint8_t* first = canvas.PixelRow(0)) {
      for (std::int32_t x = 0; x < canvas.Width(); ++x) {
        first[3 * x] = 0x40;
        first[3 * x + 1] = 0x38;
        first[3 * x + 2] = 0x30;
      }
      for (std::int32_t y = 1; y < canvas.Height(); ++y)
        std::memcpy(canvas.PixelRow(y), first, 3 * static_cast<std::size_t>(canvas.Width()));
    }
    marivo::RenderView(view, canvas, offset_.x, offset_.y);
    if (!scaled) return;
    // Scaling is slow next to drawing: the last page scaled is kept while it shows.
    const std::size_t bytes = canvas.BlockSize();
    if (!lastNatural_ || lastNatural_->BlockSize() != bytes || !lastScaled_ ||
        lastScaled_->Width() != window.Width() || lastScaled_->Height() != window.Height() ||
        std::memcmp(lastNatural_->Block(), canvas.Block(), bytes) != 0) {
      FitPicture(lastScaled_, window.Width(), window.Height());
      marivo::ScaleInto(canvas, *lastScaled_, drawn_.scale, drawn_.smoothed);
      FitPicture(lastNatural_, canvas.Width(), canvas.Height());
      std::memcpy(lastNatural_->Block(), canvas.Block(), bytes);
    }
    std::memcpy(window.Block(), lastScaled_->Block(), window.BlockSize());
  };
  w.onClick = [this](Point p, MouseButton button, bool down) {
    if (button != MouseButton::Left || down) return;
    if (ignoreClicks_ > 0) {
      --ignoreClicks_;
      return;
    }
    if (repaintDelay_ > 0) {
      if (!stale_) shown_ = game_.GetView();
      stale_ = true;
      clickedAt_ = desk_.ElapsedMs();
    }
    // The page's natural pixel under the window pixel's centre.
    const Point at{static_cast<std::int32_t>(std::floor((p.x + 0.5) / drawn_.scale)),
                   static_cast<std::int32_t>(std::floor((p.y + 0.5) / drawn_.scale))};
    game_.Click({at.x - offset_.x, at.y - offset_.y}, desk_.TickCount());
  };
  id_ = desk.AddWindow(std::move(w));
}

TableWindow::~TableWindow() {
  desk_.RemoveWindow(id_);
}

}  // namespace kelvora
