#include "platform/win32/Win32Compositor.h"

#include <dwmapi.h>

namespace kelvora::win32 {

bool IsCloaked(HWND window) {
  DWORD cloaked = 0;
  return window &&
         SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) &&
         cloaked != 0;
}

bool ExtendedFrame(HWND window, RECT& frame) {
  RECT r{};
  if (!window || FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r)))
    return false;
  if (r.right <= r.left || r.bottom <= r.top) return false;
  frame = r;
  return true;
}

}  // namespace kelvora::win32
