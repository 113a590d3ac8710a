#pragma once
// A game may repaint late after a click: until the screen has changed since the click, or a
// bound has passed, what it shows is the screen from before, and a move read from it would be
// the same move again.
#include <cstdint>

#include "screen/ScreenReading.h"

namespace kelvora {

// After a click the next move waits for the screen to change, at most this long.
inline constexpr std::uint32_t kRepaintBoundMs = 1500;

// A checksum of everything a move depends on (signature, hand, pick spots): equal keys mean
// the screen looked the same.
std::uint64_t ReadingKey(const ScreenReading& reading);

class RepaintWait {
 public:
  // A move was clicked at now (ms) on a screen whose key was keyBefore.
  void Clicked(std::uint64_t keyBefore, std::uint32_t now);
  // Whether a screen with this key, read at now, is still the one from before the click.
  bool Waiting(std::uint64_t key, std::uint32_t now);

 private:
  bool awaiting_ = false;
  std::uint64_t keyBefore_ = 0;
  std::uint32_t clickedAt_ = 0;
};

}  // namespace kelvora
