#pragma once
// Games played, tokens won and the high score of this run, counted from the screens read.
#include <cstdint>
#include <optional>
#include <string>

namespace kelvora {

class ControllerView;
class GameAccess;

// What counting an ending needs of the game.
class StatisticsSource {
 public:
  virtual ~StatisticsSource() = default;
  virtual bool IsGameInForeground() = 0;
  // The game-over anchor lies in the window's left third (endings are then not counted).
  virtual bool AnchorInLeftThird() = 0;
  // 0 when unreadable, negative when the text read begins with a minus sign.
  virtual std::int32_t ReadTokensWon() = 0;
  virtual std::int32_t ReadScore() = 0;
};

struct Statistics {
  std::int32_t gamesPlayed = 0;
  std::int32_t tokensWon = 0;
  std::int32_t highScore = 0;
  // A game screen has been seen in the foreground since the last ending was counted.
  bool gameInProgress = true;
};

// An ending as it was counted: the tokens and score read (negative readings count as 0).
struct CountedEnding {
  std::int32_t tokens = 0;
  std::int32_t score = 0;
};

// Counts the ending a signature shows, once per game: games (unless the game-over anchor lies
// in the window's left third), tokens and high score. A read without an ending re-arms the
// count while the game is in the foreground. The ending when one was counted.
std::optional<CountedEnding> CountEnding(Statistics& stats, const std::string& signature,
                                         StatisticsSource& game);

// CountEnding, and slots 2, 3 and 4 written when an ending was counted.
void UpdateStatistics(Statistics& stats, const std::string& signature, GameAccess& game,
                      ControllerView& view);

}  // namespace kelvora
