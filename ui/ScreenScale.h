#pragma once
// The two ways a Linux desktop enlarges the main window, as the toolkit sees them: a whole-window
// scale (GDK_SCALE: everything, pictures and text, drawn that many device pixels per pixel of
// the toolkit's) and a text resolution (Xft.dpi, GDK_DPI_SCALE: only text grows). Pictures and
// places of the skin are in the toolkit's pixels; the X server and the platform's services count
// device pixels. On Windows the toolkit's pixels are the device's (a per-monitor dpi aware
// program) and the text resolution is that of the monitor each window is on
// (ScreenScaleWin32.cpp).
#include <wx/window.h>

#include "platform/Types.h"

namespace kelvora {

// The text resolution a window is laid out at, in the toolkit's pixels per inch: on Linux the
// screen's, the same for every window, 96 unless Xft.dpi or GDK_DPI_SCALE say otherwise (a GDK
// scale alone leaves it at 96). On Windows the dpi of the monitor the window is on now
// (platform/win32's WindowDpi), which changes when it is moved to a monitor of another scale.
double TextDpi(const wxWindow& window);

// The resolution the toolkit turns a font's points into pixels at when it draws text in this
// window's paint context: TextDpi on Linux; on Windows the dpi wxMSW itself asks for the window
// (GetDpiForWindow, else the system's), so that a font made for it has exactly the pixel height
// meant, also on a system that knows no dpi per window.
double FontDpi(const wxWindow& window);

// Device pixels per toolkit pixel for this window (2 under GDK_SCALE=2), at least 1.
int DeviceScale(const wxWindow& window);

// A screen point in device pixels (as X reports it) in the toolkit's screen pixels, rounded
// down, as the toolkit itself converts the pointer and window origins.
Point DeviceToToolkit(Point device, int scale);

// A point of the platform's screen (its window, input and capture services: device pixels
// from the screen's own (0, 0)) in the toolkit's screen coordinates, which window's GetScreenRect
// and the like use: moved by the screen's origin on the desktop (Windows' virtual screen's
// corner), then divided by the window's device scale.
Point PlatformToToolkit(Point platform, const wxWindow& window);

}  // namespace kelvora
