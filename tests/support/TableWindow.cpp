#include "tests/support/TableWindow.h"

#include "table/Render.h"

namespace kelvora {

TableWindow::TableWindow(SimDesktop& desk, std::uint32_t seed, Rect rect, Point offset,
                         const char* title, const char* className)
    : desk_(desk), game_(seed), offset_(offset) {
  SimWindow w;
  w.title = title;
  w.className = className;
  w.rect = rect;
  w.painter = [this](DibImage& canvas) {
    // A plain page colour around the game area.
    for (std::int32_t y = 0; y < canvas.Height(); ++y) {
      std::uint8_t* row = canvas.PixelRow(y);
      for (std::int32_t x = 0; x < canvas.Width(); ++x) {
        row[3 * x] = 0x40;
        row[3 * x + 1] = 0x38;
        row[3 * x + 2] = 0x30;
      }
    }
    marivo::RenderView(game_.GetView(), canvas, offset_.x, offset_.y);
  };
  w.onClick = [this](Point p, MouseButton button, bool down) {
    if (button == MouseButton::Left && !down)
      game_.Click({p.x - offset_.x, p.y - offset_.y}, desk_.TickCount());
  };
  id_ = desk.AddWindow(std::move(w));
}

TableWindow::~TableWindow() {
  desk_.RemoveWindow(id_);
}

}  // namespace kelvora
