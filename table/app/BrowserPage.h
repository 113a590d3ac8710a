#pragma once
// The table's window standing in for a browser on a scaled screen: the page (the window's frame,
// the game area at (kWindowAreaX, kWindowAreaY) in page pixels) drawn at the screen's device
// scale times the page zoom, pixelated or smoothed, as Chromium draws a canvas; Control+0,
// Control+minus and Control+plus step the zoom through Chromium's levels. The levels are the
// table's own (what Chromium offers), never taken from Kelvora's code: the table is the check on
// Kelvora's idea of them.
#include <span>

#include "image/DibImage.h"
#include "table/View.h"
#include "table/app/GameHost.h"

namespace marivo::app {

// Chromium's page zoom levels, smallest first (its thirds exact).
std::span<const double> ChromiumZoomLevels();

enum class ZoomKey { kReset, kOut, kIn };

class BrowserPage {
 public:
  BrowserPage(double deviceScale, bool smoothed) : deviceScale_(deviceScale), smoothed_(smoothed) {}

  // Control+0 back to 100 %, Control+minus and Control+plus one level down or up (nothing past
  // the ends); true when the zoom changed.
  bool Press(ZoomKey key);
  // A new device scale (the window moved to another monitor); the zoom is kept.
  void SetDeviceScale(double scale) { deviceScale_ = scale; }

  double Zoom() const { return zoom_; }
  double DeviceScale() const { return deviceScale_; }
  // Window pixels per page pixel; exactly 1 where the zoom undoes the device scale (two thirds at
  // 1.5 is 1 only to the last bit).
  double DrawScale() const;

  // The client area (width x height window pixels) showing the view's page from its top-left
  // corner at the drawing scale.
  kelvora::DibImagePtr Render(const View& view, int width, int height) const;
  // The game-area point drawn at window pixel (x, y): the page pixel that pixel shows.
  AreaPoint ToArea(int x, int y) const;
  // The client area a browser window of the table's smallest page size takes at this device
  // scale (page pixels times the device scale, rounded).
  int WindowWidth() const;
  int WindowHeight() const;

 private:
  double deviceScale_;
  bool smoothed_;
  double zoom_ = 1.0;
};

}  // namespace marivo::app
