#include "app/Statistics.h"

#include <algorithm>

#include "app/ControllerView.h"
#include "app/GameAccess.h"
#include "screen/ScreenTypes.h"

namespace kelvora {

namespace {
constexpr int kSlotGames = 2;
constexpr int kSlotHighScore = 3;
constexpr int kSlotTokens = 4;
}  // namespace

std::optional<CountedEnding> CountEnding(Statistics& stats, const std::string& signature,
                                         StatisticsSource& game) {
  if (!IsGameOver(signature)) {
    if (game.IsGameInForeground()) stats.gameInProgress = true;
    return std::nullopt;
  }
  if (!stats.gameInProgress) return std::nullopt;
  stats.gameInProgress = false;
  if (!game.AnchorInLeftThird()) ++stats.gamesPlayed;
  CountedEnding ending;
  ending.tokens = std::max<std::int32_t>(0, game.ReadTokensWon());
  ending.score = std::max<std::int32_t>(0, game.ReadScore());
  stats.highScore = std::max(stats.highScore, ending.score);
  stats.tokensWon += ending.tokens;
  return ending;
}

void UpdateStatistics(Statistics& stats, const std::string& signature, GameAccess& game,
                      ControllerView& view) {
  if (!CountEnding(stats, signature, game)) return;
  view.SetStatusText(kSlotGames, "Games: " + std::to_string(stats.gamesPlayed), true);
  view.SetStatusText(kSlotTokens, "Tokens: " + std::to_string(stats.tokensWon), true);
  view.SetStatusText(kSlotHighScore, "HiScore: " + std::to_string(stats.highScore), true);
}

}  // namespace kelvora
