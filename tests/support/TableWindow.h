#pragma once
// The reference table as a window of the simulated desktop: painted from the game's view, clicked
// through the desktop's input events.
#include "platform/sim/SimDesktop.h"
#include "table/Game.h"

namespace kelvora {

class TableWindow {
 public:
  // A window of outer rectangle rect whose game area starts at offset (window coordinates); the
  // game judges clicks by options.
  TableWindow(SimDesktop& desk, std::uint32_t seed, Rect rect, Point offset,
              const char* title = "Marivo", const char* className = "marivo-table",
              marivo::RuleOptions options = {});
  ~TableWindow();

  marivo::Game& Game() { return game_; }
  WindowId Id() const { return id_; }
  Point Offset() const { return offset_; }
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
  std::uint32_t repaintDelay_ = 0;
  int ignoreClicks_ = 0;
  marivo::View shown_;  // the picture from before the last click, while it is stale
  bool stale_ = false;
  std::uint64_t clickedAt_ = 0;  // desktop time of the last click
};

}  // namespace kelvora
