#include <cstdint>

#include "platform/win32/Win32Desktop.h"
#include "ui/ScreenScale.h"

namespace kelvora {

double TextDpi(const wxWindow& window) {
  // A per-monitor dpi aware program lays its text out at the resolution of the monitor its
  // window is on; Windows' own text scale (100 %, 125 %, 150 % ...) is that resolution over 96.
  // Asked of the window each time: it is another one on a monitor of another scale.
  return WindowDpi(static_cast<WindowId>(reinterpret_cast<std::uintptr_t>(window.GetHWND())));
}

double FontDpi(const wxWindow& window) {
  // wxMSW's paint context sets every font at this dpi (wxFont::WXAdjustToPPI).
  const wxSize dpi = window.GetDPI();
  return dpi.y > 0 ? dpi.y : 96.0;
}

}  // namespace kelvora
