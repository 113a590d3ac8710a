#pragma once
// The browsers' own page zoom: which browser a window class belongs to, and how many steps of
// its zoom-out keystroke bring a page drawn at a device scale back to one window pixel per page
// pixel.
#include <string_view>

namespace kelvora {

// The browser families whose zoom steps are known.
enum class BrowserKind { Other, Chromium, Firefox };

// The family of a browser frame's window class (X: the WM_CLASS class part or its instance
// name, e.g. "Chromium", "Google-chrome", "firefox-esr", "Navigator"; Windows:
// "Chrome_WidgetWin_1", "MozillaWindowClass"), case-insensitive; Other when it is none of them.
BrowserKind BrowserKindOfClass(std::string_view windowClass);

// The number of zoom-out keystrokes that, pressed after a zoom reset (100 %), take a page drawn
// at scale (window pixels per page pixel) to the zoom step whose product with it is 1 to within
// a thousandth; 0 when no step of that browser undoes it (scale 1 itself needs none).
int ZoomOutPresses(BrowserKind browser, double scale);

// Whether that browser, its zoom at 100 %, draws a page at scale on a screen of one of the page
// scales: the screen's scale itself, or in Firefox the whole number of its 60 units per CSS pixel
// nearest to it (60 / 34 at 175 %). A page found at another (1.2: 80 % on a screen at 150 %;
// Firefox's 60 / 27 in Chromium: a page at 110 % on a screen at 200 %) has not taken a reset.
bool DrawnAtFullZoom(BrowserKind browser, double scale);

}  // namespace kelvora
