#pragma once
// The reference table as a window of the simulated desktop: painted from the game's view, clicked
// through the desktop's input events.
#include "platform/sim/SimDesktop.h"
#include "table/Game.h"

namespace kelvora {

// How the window draws the game: at a device scale (1: natural size), pixelated or smoothed, as
// a browser draws the page on a scaled screen.
struct TableScale {
  double scale = 1.0;
  bool smoothed = false;
};

class TableWindow {
 public:
  // A window of outer rectangle rect whose game area starts at offset (window coordinates); the
  // game judges clicks by options.
  TableWindow(SimDesktop& desk, std::uint32_t seed, Rect rect, Point offset,
              const char* title = "Marivo", const char* className = "marivo-table",
              marivo::RuleOptions options = {}, TableScale drawn = {});
  ~TableWindow();

  marivo::Game& Game() { return game_; }
  WindowId Id() const { return id_; }
  // Where the game area starts in the page's natural pixels (the window's, at scale 1).
  Point Offset() const { return offset_; }
  const TableScale& Drawn() const { return drawn_; }
  // Draws the page at another scale from the next paint on (a browser's zoom changed).
  void SetDrawn(TableScale drawn) {
    drawn_ = drawn;
    lastNatural_.reset();  // the last page scaled was scaled otherwise
  }
  // A slow game: after a click the window keeps showing the screen from before it for ms
  // milliseconds of the desktop's clock (0: at once).
  void SetRepaintDelay(std::uint32_t ms) { repaintDelay_ = ms; }
  // A page that misses clicks: the next n clicks never reach the game.
  void IgnoreClicks(int n) { ignoreClicks_ = n; }

 private:
  SimDesktop& desk_;
  marivo::Game game_;
  WindowId id_ = kNoWindow;
  Point offset_;
  TableScale drawn_;
  DibImagePtr natural_, lastNatural_,
      lastScaled_;  // the page before scaling, and the last one drawn
  std::uint32_t repaintDelay_ = 0;
  int ignoreClicks_ = 0;
  marivo::View shown_;  // the picture from before the last click, while it is stale
  bool stale_ = false;
  std::uint64_t clickedAt_ = 0;  // desktop time of the last click
};

}  // namespace kelvora
