#pragma once
// What the Marivo reference table shows at one moment: the game's state as the renderer and
// the hit test need it. The game (Game.h) produces it; Render.h draws it; Layout.h places it.
#include <array>
#include <cstdint>

namespace marivo {

// Screen kinds, as Kelvora tells them apart.
inline constexpr int kKindNone = 0;
inline constexpr int kKindTable = 1;
inline constexpr int kKindGameOver = 2;
inline constexpr int kKindTitle = 3;
inline constexpr int kKindLobby = 4;

struct CardFace {
  int rank = 0;  // 2..14 (11 J, 12 Q, 13 K, 14 A); 0 = no card
  int suit = 0;  // 0 spades, 1 hearts, 2 diamonds, 3 clubs; hearts and diamonds are red
  bool Red() const { return suit == 1 || suit == 2; }
  bool operator==(const CardFace&) const = default;
};

struct View {
  int kind = kKindTitle;
  // Element i is on the screen. Only the elements of the current kind may be set:
  // kind 1: 1, 2, 3, 6-13, 16, 17, 18; kind 2: 5; kind 3: 0; kind 4: 4.
  std::array<bool, 20> shown{};
  // Element i is drawn in its highlighted look (the second template of a pair), e.g. under
  // the mouse.
  std::array<bool, 20> highlighted{};
  // Kind 1: the row of seven places (rank 0 = empty place) and the extra card (rank 0 = none).
  std::array<CardFace, 7> row{};
  CardFace extra{};
  // Kind 1, element 2: the continue button's vertical place, 0..kContinueSteps-1.
  int continueStep = 0;
  // Kind 1, element 17: the number of prize tiles shown in the pick area (0 when none).
  int tiles = 0;
  // Numbers shown on the table while element 1 shows, and on the game-over screen.
  int tokens = 0;
  int score = 0;
  // Informative texts the table may draw (never read by Kelvora).
  int round = 0;
  int rounds = 0;
  int runningScore = 0;
  // Kind 4: the player's rank, drawn in the badge (0..9).
  int playerRank = 0;
  // Kind 3 and 4: a visual variant of the screen (background details), from the seed.
  int variant = 0;
  // Informative (never read by Kelvora), kind 1: the points at stake in the current round,
  // whether they are doubled when banked, and how the last finished round ended with the points
  // it banked (or the tokens a prize tile gave).
  int pot = 0;
  bool doubled = false;
  int lastOutcome = 0;  // one of kOutcome*
  int lastPoints = 0;
};

inline constexpr int kOutcomeNone = 0;
inline constexpr int kOutcomeCollected = 1;  // row banked by COLLECT
inline constexpr int kOutcomeFullRow = 2;    // seventh place filled: banked with a bonus
inline constexpr int kOutcomeBust = 3;       // wrong guess: the round's points are lost
inline constexpr int kOutcomePrize = 4;      // prize tile picked: lastPoints tokens won

inline constexpr int kContinueSteps = 8;
inline constexpr int kMaxTiles = 12;

}  // namespace marivo
