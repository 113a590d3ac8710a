#pragma once
// The table's only source of chance: a seeded generator and a shoe of shuffled decks.
// Nothing here reads the clock; the same seed and the same calls give the same cards.
#include <cstdint>
#include <vector>

#include "table/View.h"

namespace marivo {

// SplitMix64: small, fast and well mixed; enough for shuffling cards.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // A value in 0..n-1 (0 when n <= 0).
  int Below(int n);

 private:
  std::uint64_t state_;
};

// A shoe: one shuffled 52-card deck at a time, a fresh one when it runs out. Cards put on top
// (for scripted tests and demos) are dealt first, in the order given.
class Deck {
 public:
  CardFace Draw(SplitMix& rng);
  void PutOnTop(const std::vector<CardFace>& cards);
  int Remaining() const { return static_cast<int>(cards_.size()); }

 private:
  void Refill(SplitMix& rng);
  std::vector<CardFace> cards_;  // the next card is at the back
};

}  // namespace marivo
