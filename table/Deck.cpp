#include "table/Deck.h"

#include <utility>

namespace marivo {

std::uint64_t SplitMix::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int SplitMix::Below(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(Next() % static_cast<std::uint64_t>(n));
}

void Deck::Refill(SplitMix& rng) {
  std::vector<CardFace> fresh;
  fresh.reserve(52);
  for (int suit = 0; suit < 4; ++suit) {
    for (int rank = 2; rank <= 14; ++rank) fresh.push_back(CardFace{rank, suit});
  }
  // Fisher-Yates.
  for (int i = static_cast<int>(fresh.size()) - 1; i > 0; --i) {
    const int j = rng.Below(i + 1);
    std::swap(fresh[i], fresh[j]);
  }
  // The new deck goes under whatever is still stacked on top.
  fresh.insert(fresh.end(), cards_.begin(), cards_.end());
  cards_ = std::move(fresh);
}

CardFace Deck::Draw(SplitMix& rng) {
  if (cards_.empty()) Refill(rng);
  const CardFace card = cards_.back();
  cards_.pop_back();
  return card;
}

void Deck::PutOnTop(const std::vector<CardFace>& cards) {
  for (auto it = cards.rbegin(); it != cards.rend(); ++it) cards_.push_back(*it);
}

}  // namespace marivo
