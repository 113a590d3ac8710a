#include "table/Game.h"

#include <algorithm>

#include "table/Deck.h"
#include "table/Oracle.h"

namespace marivo {

namespace {

// Where a game stands. Title and Lobby are screen kinds 3 and 4, GameOver is kind 2; the rest
// are moments of the table (kind 1).
enum class Phase {
  kTitle,     // PLAY (0)
  kLobby,     // rank badge and START (4)
  kDeal,      // empty row, DEAL (3)
  kGuess,     // LOWER (6) / HIGHER (7), and COLLECT, SPLIT, a power-up when they apply
  kOffer,     // bonus offer (16) with its accept button (10)
  kPick,      // prize round: pick area (17) with tiles
  kResult,    // the round is over: CONTINUE (2) at a varying height
  kEnd,       // the last round is over: end marker (18), FINISH (1), tokens and score
  kGameOver,  // tokens won, score, play again (5)
};

constexpr int kMaxRow = 7;
constexpr int kFullRowBonus = 150;
constexpr int kSplitBonus = 40;
constexpr int kBonusOfferFrom = 5;  // cards banked that earn a bonus offer
constexpr int kPointsPerToken = 100;
constexpr std::size_t kKeptClicks = 50;

// Elements that have a highlighted look (a second template).
bool HasHighlight(int element) {
  switch (element) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
      return true;
    default:
      return false;
  }
}

std::uint64_t Mix(std::uint64_t v) {
  SplitMix m(v);
  return m.Next();
}

}  // namespace

struct Game::Impl {
  explicit Impl(std::uint32_t seed)
      : rng(Mix(seed) ^ 0x6D61726976ull),
        variant(static_cast<int>(Mix(seed + 1) % 36)),
        accountTokens(static_cast<int>(Mix(seed + 2) % 1000)) {}

  SplitMix rng;
  Deck deck;
  Phase phase = Phase::kTitle;
  int variant = 0;
  // Tokens the player's account held before this session (shown as the rank badge).
  int accountTokens = 0;

  // The current game.
  int round = 0;        // 1..kRounds on the table
  int banked = 0;       // score: points banked in this game
  int prizeTokens = 0;  // tokens from prize tiles in this game
  int finalTokens = 0;  // tokens won, fixed when the last round ends

  // The current round.
  std::vector<CardFace> row;
  CardFace extra{};
  int pot = 0;
  bool doubled = false;
  bool splitUsed = false;
  int powerUp = 0;  // 11, 12, 13 offered and not yet used; 0 none
  int tiles = 0;
  int continueStep = 0;
  int lastOutcome = kOutcomeNone;
  int lastPoints = 0;

  bool hovering = false;
  AreaPoint hover{};

  void StartGame() {
    round = 1;
    banked = 0;
    prizeTokens = 0;
    finalTokens = 0;
    lastOutcome = kOutcomeNone;
    lastPoints = 0;
    StartRound();
  }

  void StartRound() {
    row.clear();
    extra = CardFace{};
    pot = 0;
    doubled = false;
    splitUsed = false;
    powerUp = 0;
    tiles = 0;
    phase = Phase::kDeal;
  }

  void Deal() {
    row.push_back(deck.Draw(rng));
    // One power-up in three of four rounds, drawn when the round starts.
    const int offer = rng.Below(4);
    powerUp = offer == 0 ? 0 : 10 + offer;
    phase = Phase::kGuess;
  }

  // After the round ends: the next round's CONTINUE, or the end of the game.
  void FinishRound() {
    row.clear();
    extra = CardFace{};
    pot = 0;
    doubled = false;
    powerUp = 0;
    tiles = 0;
    if (round >= kRounds) {
      finalTokens = prizeTokens + banked / kPointsPerToken;
      phase = Phase::kEnd;
    } else {
      continueStep = rng.Below(kContinueSteps);
      phase = Phase::kResult;
    }
  }

  void Bank(int outcome) {
    int points = pot;
    if (outcome == kOutcomeFullRow) points += kFullRowBonus;
    if (doubled) points *= 2;
    banked += points;
    lastOutcome = outcome;
    lastPoints = points;
    if (static_cast<int>(row.size()) >= kBonusOfferFrom) {
      // The collected row stays in view beside the offer.
      extra = CardFace{};
      powerUp = 0;
      phase = Phase::kOffer;
    } else {
      FinishRound();
    }
  }

  void Guess(bool higher) {
    CardFace next = extra;
    extra = CardFace{};
    if (next.rank == 0) next = deck.Draw(rng);
    const int last = row.back().rank;
    const bool right = higher ? next.rank > last : next.rank <= last;
    if (!right) {
      lastOutcome = kOutcomeBust;
      lastPoints = 0;
      FinishRound();
      return;
    }
    row.push_back(next);
    pot += 10 * static_cast<int>(row.size());
    if (static_cast<int>(row.size()) >= kMaxRow) Bank(kOutcomeFullRow);
  }

  void UsePowerUp(int element) {
    powerUp = 0;
    switch (element) {
      case 11:  // peek: the next card is shown at the extra-card place
        extra = deck.Draw(rng);
        break;
      case 12:  // swap: the newest card is replaced by a fresh one
        row.back() = deck.Draw(rng);
        break;
      case 13:  // double: the round's points count twice when banked
        doubled = true;
        break;
      default:
        break;
    }
  }

  void Split() {
    // The pair is split: its second card leaves the row and earns its bonus.
    splitUsed = true;
    row.pop_back();
    pot += kSplitBonus;
  }

  bool CanSplit() const {
    const std::size_t n = row.size();
    return !splitUsed && extra.rank == 0 && n >= 2 && row[n - 1].rank == row[n - 2].rank;
  }

  // Acts on a click that hit element `hit` (already known to be shown and active).
  void Act(int hit, int& games, int& tokensTotal) {
    switch (phase) {
      case Phase::kTitle:
        phase = Phase::kLobby;
        break;
      case Phase::kLobby:
        StartGame();
        break;
      case Phase::kDeal:
        Deal();
        break;
      case Phase::kGuess:
        if (hit == 6 || hit == 7) {
          Guess(hit == 7);
        } else if (hit == 8) {
          Bank(kOutcomeCollected);
        } else if (hit == 9) {
          Split();
        } else if (hit >= 11 && hit <= 13) {
          UsePowerUp(hit);
        }
        break;
      case Phase::kOffer:
        row.clear();
        tiles = 3 + rng.Below(kMaxTiles - 2);
        phase = Phase::kPick;
        break;
      case Phase::kPick: {
        const int prize = 5 + rng.Below(26);
        prizeTokens += prize;
        lastOutcome = kOutcomePrize;
        lastPoints = prize;
        FinishRound();
        break;
      }
      case Phase::kResult:
        ++round;
        StartRound();
        break;
      case Phase::kEnd:
        ++games;
        tokensTotal += finalTokens;
        phase = Phase::kGameOver;
        break;
      case Phase::kGameOver:
        StartGame();
        break;
    }
  }

  int PlayerRank(int tokensTotal) const { return std::min(9, (accountTokens + tokensTotal) / 100); }

  View Build(int tokensTotal) const {
    View v;
    v.variant = variant;
    v.playerRank = PlayerRank(tokensTotal);
    switch (phase) {
      case Phase::kTitle:
        v.kind = kKindTitle;
        v.shown[0] = true;
        return v;
      case Phase::kLobby:
        v.kind = kKindLobby;
        v.shown[4] = true;
        return v;
      case Phase::kGameOver:
        v.kind = kKindGameOver;
        v.shown[5] = true;
        v.tokens = finalTokens;
        v.score = banked;
        return v;
      default:
        break;
    }
    v.kind = kKindTable;
    v.round = round;
    v.rounds = kRounds;
    v.runningScore = banked;
    v.pot = pot;
    v.doubled = doubled;
    v.lastOutcome = lastOutcome;
    v.lastPoints = lastPoints;
    const bool drawRow = phase == Phase::kGuess || phase == Phase::kOffer;
    if (drawRow) {
      for (std::size_t i = 0; i < row.size() && i < v.row.size(); ++i) v.row[i] = row[i];
      v.extra = extra;
    }
    switch (phase) {
      case Phase::kDeal:
        v.shown[3] = true;
        break;
      case Phase::kGuess:
        v.shown[6] = v.shown[7] = true;
        if (row.size() >= 3 && extra.rank == 0) v.shown[8] = true;
        if (CanSplit()) v.shown[9] = true;
        if (powerUp != 0 && extra.rank == 0) v.shown[powerUp] = true;
        break;
      case Phase::kOffer:
        v.shown[16] = v.shown[10] = true;
        break;
      case Phase::kPick:
        v.shown[17] = true;
        v.tiles = tiles;
        break;
      case Phase::kResult:
        v.shown[2] = true;
        v.continueStep = continueStep;
        break;
      case Phase::kEnd:
        v.shown[18] = v.shown[1] = true;
        v.tokens = finalTokens;
        v.score = banked;
        break;
      default:
        break;
    }
    return v;
  }
};

Game::Game(std::uint32_t seed, RuleOptions options)
    : options_(options), impl_(std::make_shared<Impl>(seed)) {
  Rebuild();
}

Game::Game(const Game& other)
    : view_(other.view_),
      options_(other.options_),
      stats_(other.stats_),
      clicks_(other.clicks_),
      impl_(other.impl_ ? std::make_shared<Impl>(*other.impl_) : nullptr) {}

Game& Game::operator=(const Game& other) {
  if (this != &other) {
    view_ = other.view_;
    options_ = other.options_;
    stats_ = other.stats_;
    clicks_ = other.clicks_;
    impl_ = other.impl_ ? std::make_shared<Impl>(*other.impl_) : nullptr;
  }
  return *this;
}

Game::~Game() = default;

void Game::Rebuild() {
  view_ = impl_->Build(stats_.tokensTotal);
  if (!impl_->hovering) return;
  const int under = HitTest(view_, impl_->hover);
  if (under >= 0 && under < 20 && view_.shown[under] && HasHighlight(under)) {
    view_.highlighted[under] = true;
  }
}

namespace {

// Elements a click can act on; panels and markers (16, 17, 18) only show.
bool Clickable(int element) {
  return element >= 0 && element <= 13;
}

}  // namespace

void Game::Click(AreaPoint p, std::uint32_t t) {
  if (!impl_) return;
  int hit = HitTest(view_, p);
  if (hit >= kHitTile) {
    if (hit - kHitTile >= view_.tiles || !view_.shown[17]) hit = kHitNone;
  } else if (hit >= 0) {
    if (hit >= 20 || !view_.shown[hit] || !Clickable(hit)) hit = kHitNone;
  } else {
    hit = kHitNone;
  }

  ++stats_.clicks;
  clicks_.push_back(ClickRecord{t, p.x, p.y, hit});
  if (clicks_.size() > kKeptClicks) clicks_.erase(clicks_.begin());
  if (hit == kHitNone) {
    ++stats_.misses;
    return;
  }
  ++stats_.moves;
  if (!FollowsRules(view_, hit, options_)) ++stats_.offRule;
  impl_->Act(hit >= kHitTile ? 17 : hit, stats_.games, stats_.tokensTotal);
  Rebuild();
}

void Game::Hover(AreaPoint p) {
  if (!impl_) return;
  impl_->hovering = true;
  impl_->hover = p;
  Rebuild();
}

std::string Game::Signature() const {
  return SignatureOf(view_);
}

std::vector<HandCard> Game::Hand() const {
  return HandOf(view_);
}

std::vector<AreaPoint> Game::CorrectClickPoints() const {
  const Prescription p = PrescribeFor(view_, options_);
  if (p.anyTile) return TilePoints(view_);
  if (p.element < 0) return {};
  const AreaRect r = ElementRect(view_, p.element);
  return {AreaPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
}

void Game::StackDeck(const std::vector<CardFace>& next) {
  if (impl_) impl_->deck.PutOnTop(next);
}

void Game::OfferPowerUp(int element) {
  if (!impl_) return;
  impl_->powerUp = (element >= 11 && element <= 13) ? element : 0;
  Rebuild();
}

}  // namespace marivo
