#include "app/dialog/DpiLayout.h"

#include "ui/SkinLayout.h"

namespace kelvora {

DpiLayout ComputeDpiLayout(double dpiX, double dpiY, int skinWidth, int skinHeight) {
  DpiLayout layout;
  layout.display = kDisplayRect;
  const double dpi = (dpiX + dpiY) / 2.0;
  if (!(dpi > 96.0)) return layout;
  const double f = dpi > 144.0 ? 1.39 : dpi > 120.0 ? 1.21 : 1.18;
  layout.adapted = true;
  layout.width = static_cast<int>(skinWidth * 1.03);
  layout.height = static_cast<int>(skinHeight * f);
  layout.display = Rect{8, 11, 8 + 220, 11 + 180};
  return layout;
}

}  // namespace kelvora
