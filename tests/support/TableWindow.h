#pragma once
// The reference table as a window of the simulated desktop: painted from the game's view, clicked
// through the desktop's input events.
#include "platform/sim/SimDesktop.h"
#include "table/Game.h"

namespace kelvora {

class TableWindow {
 public:
  // A window of outer rectangle rect whose game area starts at offset (window coordinates).
  TableWindow(SimDesktop& desk, std::uint32_t seed, Rect rect, Point offset,
              const char* title = "Marivo", const char* className = "marivo-table");
  ~TableWindow();

  marivo::Game& Game() { return game_; }
  WindowId Id() const { return id_; }
  Point Offset() const { return offset_; }

 private:
  SimDesktop& desk_;
  marivo::Game game_;
  WindowId id_ = kNoWindow;
  Point offset_;
};

}  // namespace kelvora
