#pragma once
// The Marivo reference table as a game: a seeded hi-lo card game over the four screen kinds.
// Every change of the screen is caused by a click on something active; nothing depends on time.
// The game records every click and judges it (Oracle).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/Layout.h"
#include "table/Rules.h"
#include "table/View.h"

namespace marivo {

struct ClickRecord {
  std::uint32_t t = 0;  // ms since start
  int x = 0, y = 0;     // game-area coordinates
  int hit = kHitNone;   // element number, kHitTile + i, or kHitNone
};

struct GameStats {
  int games = 0;  // games finished (game-over screen reached)
  int tokensTotal = 0;
  int clicks = 0;
  int misses = 0;   // clicks that hit nothing
  int moves = 0;    // clicks judged
  int offRule = 0;  // judged clicks that differ from the rules
};

class Game {
 public:
  // options: what the player plays by, and so what every click is judged by.
  explicit Game(std::uint32_t seed, RuleOptions options = {});
  // A copy is an independent game in the same state (the state is deep-copied).
  Game(const Game& other);
  Game& operator=(const Game& other);
  Game(Game&&) noexcept = default;
  Game& operator=(Game&&) noexcept = default;
  ~Game();

  const View& GetView() const { return view_; }
  // A mouse click (press and release at p) at time t, in game-area coordinates.
  void Click(AreaPoint p, std::uint32_t t);
  // Marks the element under p highlighted (mouse hover); no game effect.
  void Hover(AreaPoint p);

  // What Kelvora should read: 20 characters 'X' or '.'.
  std::string Signature() const;
  const GameStats& Stats() const { return stats_; }
  RuleOptions Options() const { return options_; }
  // The last 50 clicks, oldest first (Stats().clicks counts them all).
  const std::vector<ClickRecord>& Clicks() const { return clicks_; }
  // The JSON of GET /state.
  std::string StateJson() const;

  // The hand Kelvora should read now (row left to right, extra card last; empty off the table).
  std::vector<HandCard> Hand() const;
  // Points whose click the rules prescribe now: the centre of the prescribed element's rectangle,
  // or every prize tile's match point while the pick area shows. Empty when the rules name
  // nothing (never on a screen the game can show).
  std::vector<AreaPoint> CorrectClickPoints() const;
  // Rounds per game.
  static constexpr int kRounds = 5;

  // For scripted tests and demos: the next cards dealt (in this order) before the shoe's own,
  // and the power-up (11, 12, 13, or 0 for none) the current round offers while guessing.
  void StackDeck(const std::vector<CardFace>& next);
  void OfferPowerUp(int element);

 private:
  View view_;
  RuleOptions options_;
  GameStats stats_;
  std::vector<ClickRecord> clicks_;
  // The game's own state lives in the implementation.
  struct Impl;
  std::shared_ptr<Impl> impl_;
  void Rebuild();
};

// Plays a seed-chosen number of clicks the rules prescribe (tiles chosen by the seed too), so that
// over seeds every screen kind, pick rounds, extra cards, power-ups, bonus offers, continue
// places, end markers and game-over numbers occur. The mouse is left over nothing.
void AdvanceBySeed(Game& game, std::uint32_t seed);

}  // namespace marivo
