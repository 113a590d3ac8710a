#include "app/Statistics.h"

#include <algorithm>

#include "screen/ScreenTypes.h"

namespace kelvora {

namespace {
constexpr int kSlotGames = 2;
constexpr int kSlotHighScore = 3;
constexpr int kSlotTokens = 4;
}  // namespace

void UpdateStatistics(Statistics& stats, const std::string& signature, GameAccess& game,
                      ControllerView& view) {
  if (!IsGameOver(signature)) {
    if (game.IsGameInForeground()) stats.gameInProgress = true;
    return;
  }
  if (!stats.gameInProgress) return;
  stats.gameInProgress = false;
  if (!game.AnchorInLeftThird()) ++stats.gamesPlayed;
  const std::int32_t won = std::max<std::int32_t>(0, game.ReadTokensWon());
  const std::int32_t score = std::max<std::int32_t>(0, game.ReadScore());
  stats.highScore = std::max(stats.highScore, score);
  stats.tokensWon += won;
  view.SetStatusText(kSlotGames, "Games: " + std::to_string(stats.gamesPlayed), true);
  view.SetStatusText(kSlotTokens, "Tokens: " + std::to_string(stats.tokensWon), true);
  view.SetStatusText(kSlotHighScore, "HiScore: " + std::to_string(stats.highScore), true);
}

}  // namespace kelvora
