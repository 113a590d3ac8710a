/*
 * Picks the text for one paint and the scroll position for the next, keeping no state between
 * calls.
 */
#include "ticker/TickerScroll.h"

#include "ticker/TickerText.h"

namespace kelvora {

TickerFrame TickerPaintStep(const std::wstring& text, std::size_t fit, std::size_t scroll) {
  if (fit >= text.size()) return {text, scroll};
  if (scroll >= text.size()) scroll = 0;
  std::wstring draw = text.substr(scroll);
  // The tail no longer fills the strip, so the line starts over behind it.
  if (draw.size() < fit) {
    draw.append(kTickerSeparator.begin(), kTickerSeparator.end());
    draw += text;
  }
  if (++scroll >= text.size()) scroll = 0;
  return {std::move(draw), scroll};
}

}  // namespace kelvora
