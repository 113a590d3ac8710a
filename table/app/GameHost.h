#pragma once
// One game shared by the window, the HTTP server and their threads: every access goes through
// a mutex. Click times are milliseconds since the host was made. A version number counts the
// changes of what the screen shows, so that a viewer knows when to fetch a new frame.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "image/DibImage.h"
#include "table/Game.h"

namespace marivo::app {

class GameHost {
 public:
  // options: what the game's judge expects the player to play by.
  explicit GameHost(std::uint32_t seed, RuleOptions options = {});

  // A click at p (game-area coordinates).
  void Click(AreaPoint p);
  // The mouse at p; true when the picture changed (another element lit).
  bool Hover(AreaPoint p);
  std::string StateJson() const;
  std::uint64_t Version() const;
  View CurrentView() const;
  // The game area as 32-bit RGBA rows, top row first, with its version.
  std::string FrameRgba(std::uint64_t* version = nullptr) const;

 private:
  std::uint32_t Elapsed() const;

  mutable std::mutex mutex_;
  Game game_;
  std::uint64_t version_ = 1;
  std::chrono::steady_clock::time_point start_;
};

// The page colour around the game area, in the window, in captures and on the web page.
inline constexpr std::uint8_t kPageRed = 0xE4, kPageGreen = 0xE6, kPageBlue = 0xEB;
// Where the window shows the game area's top-left pixel.
inline constexpr int kWindowAreaX = 20;
inline constexpr int kWindowAreaY = 40;
inline constexpr int kMinWindowWidth = 800;
inline constexpr int kMinWindowHeight = 640;

// A window-sized 24-bit picture: page colour with the game area drawn at (ax, ay).
kelvora::DibImagePtr RenderWindow(const View& view, int width, int height, int ax, int ay);

}  // namespace marivo::app
