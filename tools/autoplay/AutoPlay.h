#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace kelvora {

struct AutoPlayOptions {
  int games = 3;            // stop after this many finished games (0: no limit)
  std::uint32_t maxMs = 0;  // stop after this long (0: no limit)
  int speed = 0;            // PlaySpeed override (1..10); 0 keeps the setting
};

struct AutoPlayResult {
  int games = 0;
  int tokens = 0;
  int highScore = 0;
  int moves = 0;  // action lists handed to move execution
  std::string stopReason;
};

// Runs the loop on ThePlatform(); log receives one line per event worth telling.
AutoPlayResult RunAutoPlay(const AutoPlayOptions& options,
                           const std::function<void(const std::string&)>& log);

}  // namespace kelvora
