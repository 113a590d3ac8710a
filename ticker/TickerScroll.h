#pragma once
// What one paint of the strip draws: the whole line when it fits, else the line from the scroll
// position on, run on into its start through the separator, one character further each paint.
#include <cstddef>
#include <string>

namespace kelvora {

struct TickerFrame {
  std::wstring draw;       // the characters to draw from the strip's left edge (clipped there)
  std::size_t scroll = 0;  // the scroll position for the next paint
};

// text: the line; fit: how many of its leading characters fit in the strip's width; scroll:
// the current scroll position.
TickerFrame TickerPaintStep(const std::wstring& text, std::size_t fit, std::size_t scroll);

}  // namespace kelvora
