#include <dlfcn.h>

#include <cmath>

#include "ui/ScreenScale.h"

namespace kelvora {

namespace {
constexpr double kDefaultTextDpi = 96.0;
}  // namespace

double TextDpi(const wxWindow&) {
  // wxWidgets reports 96 x the GDK scale for every window and ignores the text resolution, which
  // only GDK knows; it is asked through the symbols of the GDK the toolkit has loaded (the
  // program is built without GTK's headers). -1 means none was set, and GTK then uses 96.
  using DefaultScreen = void* (*)();
  using Resolution = double (*)(void*);
  static const auto defaultScreen =
      reinterpret_cast<DefaultScreen>(::dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
  static const auto resolution =
      reinterpret_cast<Resolution>(::dlsym(RTLD_DEFAULT, "gdk_screen_get_resolution"));
  if (!defaultScreen || !resolution) return kDefaultTextDpi;
  void* screen = defaultScreen();
  if (!screen) return kDefaultTextDpi;
  const double dpi = resolution(screen);
  return std::isfinite(dpi) && dpi > 0 ? dpi : kDefaultTextDpi;
}

double FontDpi(const wxWindow& window) {
  return TextDpi(window);
}

}  // namespace kelvora
