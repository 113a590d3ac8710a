#pragma once
// What the compositor (DWM) tells of a top-level window. Where it cannot answer (no compositor,
// Windows 7 for cloaking, Wine's partial dwmapi, a child window) a window is not cloaked and has
// no frame of its own: the callers keep its window rectangle.
#include <windows.h>

namespace kelvora::win32 {

// Hidden by the compositor though Windows lists it as visible: a window on another virtual
// desktop, a suspended or prelaunched store app's frame, a shell surface (DWMWA_CLOAKED).
bool IsCloaked(HWND window);
// The visible frame in Windows' physical screen coordinates, the window rectangle without its
// invisible resize borders (DWMWA_EXTENDED_FRAME_BOUNDS); false when not told or empty.
bool ExtendedFrame(HWND window, RECT& frame);

}  // namespace kelvora::win32
