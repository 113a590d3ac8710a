#include "app/RepaintWait.h"

namespace kelvora {

namespace {

// FNV-1a over the values a move depends on.
class KeyHash {
 public:
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (v >> (8 * i)) & 0xFF;
      h_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace

std::uint64_t ReadingKey(const ScreenReading& state) {
  KeyHash h;
  for (char c : state.signature) h.Add(static_cast<unsigned char>(c));
  h.Add(state.hand.size());
  for (const Card& card : state.hand)
    h.Add((static_cast<std::uint64_t>(static_cast<std::uint32_t>(card.rank)) << 1) |
          (card.extraCard ? 1 : 0));
  h.Add(state.pickSpots.size());
  for (const Point& p : state.pickSpots)
    h.Add((static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
          static_cast<std::uint32_t>(p.y));
  return h.Value();
}

void RepaintWait::Clicked(std::uint64_t keyBefore, std::uint32_t now) {
  awaiting_ = true;
  keyBefore_ = keyBefore;
  clickedAt_ = now;
}

bool RepaintWait::Waiting(std::uint64_t key, std::uint32_t now) {
  if (!awaiting_) return false;
  if (key == keyBefore_ && static_cast<std::uint32_t>(now - clickedAt_) < kRepaintBoundMs)
    return true;
  awaiting_ = false;
  return false;
}

}  // namespace kelvora
