#include "tests/support/TableWindow.h"

#include <cstring>

#include "table/Render.h"

namespace kelvora {

TableWindow::TableWindow(SimDesktop& desk, std::uint32_t seed, Rect rect, Point offset,
                         const char* title, const char* className, marivo::RuleOptions options)
    : desk_(desk), game_(seed, options), offset_(offset) {
  SimWindow w;
  w.title = title;
  w.className = className;
  w.rect = rect;
  w.painter = [this](DibImage& canvas) {
    if (stale_ && desk_.ElapsedMs() - clickedAt_ >= repaintDelay_) stale_ = false;
    const marivo::View& view = stale_ ? shown_ : game_.GetView();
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
    game_.Click({p.x - offset_.x, p.y - offset_.y}, desk_.TickCount());
  };
  id_ = desk.AddWindow(std::move(w));
}

TableWindow::~TableWindow() {
  desk_.RemoveWindow(id_);
}

}  // namespace kelvora
