#pragma once
// Games played, tokens won and the high score of this run, counted from the screens read.
#include <cstdint>
#include <string>

#include "app/ControllerView.h"
#include "app/GameAccess.h"

namespace kelvora {

struct Statistics {
  std::int32_t gamesPlayed = 0;
  std::int32_t tokensWon = 0;
  std::int32_t highScore = 0;
  // A game screen has been seen in the foreground since the last ending was counted.
  bool gameInProgress = true;
};

// Counts the ending a signature shows, once per game: games (unless the game-over anchor lies
// in the window's left third), tokens and high score, and writes slots 2, 3 and 4. A read
// without an ending re-arms the count while the game is in the foreground.
void UpdateStatistics(Statistics& stats, const std::string& signature, GameAccess& game,
                      ControllerView& view);

}  // namespace kelvora
