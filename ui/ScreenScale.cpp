#include "ui/ScreenScale.h"

#include <cmath>

#include "platform/Platform.h"

namespace kelvora {

namespace {
int FloorDiv(int a, int b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
}  // namespace

int DeviceScale(const wxWindow& window) {
  const long scale = std::lround(window.GetContentScaleFactor());
  return scale > 1 ? static_cast<int>(scale) : 1;
}

Point DeviceToToolkit(Point device, int scale) {
  if (scale <= 1) return device;
  return {FloorDiv(device.x, scale), FloorDiv(device.y, scale)};
}

Point PlatformToToolkit(Point platform, const wxWindow& window) {
  ScreenService* screen = ThePlatform().screen;
  const Point origin = screen ? screen->Origin() : Point{};
  return DeviceToToolkit({platform.x + origin.x, platform.y + origin.y}, DeviceScale(window));
}

}  // namespace kelvora
