#pragma once
// What one look at the game found: the value GameScreen::ReadScreenState returns. It carries
// everything the decision, move execution and the display panel need from that look, so that
// nobody reads it back from the screen reader's state afterwards.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "screen/PageScale.h"
#include "screen/ScreenTypes.h"

namespace kelvora {

// A picture shared between the screen reader and whoever shows it; never changed once taken.
using SharedPicture = std::shared_ptr<const DibImage>;

// Why a look was not whole in view, where that is known.
enum class ViewFault {
  None,          // whole in view, or the reason is not one the user can mend (the window moved)
  Covered,       // another window lay over part of what was read
  CoveredByOwn,  // one of this program's own windows lay over it, nearest in front of the game
  OffScreen,     // part of what was read lay beyond the screen's edge
};

struct ScreenReading {
  // 20 'X'/'.' characters; the base signature when no game area was found.
  std::string signature = kBaseSignature;
  // Kind found by the area search of this read; kScreenNone on failure.
  std::int32_t screenKind = kScreenNone;
  // The hand and pick spots of the latest read of the table: screens of other kinds and failed
  // reads leave them as that read found them.
  Hand hand;
  std::vector<Point> pickSpots;  // window coordinates, in the order found

  // Where the game is: its window and the game origin in window coordinates ((0, 0): no area).
  // On a page drawn scaled, the origin, the rectangles and the pick spots are the page's
  // natural pixels, and page maps them to the window's (move execution clicks through it).
  WindowId gameWindow = kNoWindow;
  Point origin;
  PageScale page;
  // Element rectangle i, both corners included, as the detectors of this read left them.
  std::array<Rect, kElementCount> elementRects{};

  // For the display panel: element i's picture as first seen, and the latest pick area.
  std::array<SharedPicture, kElementCount> elementPictures;
  SharedPicture pickAreaPicture;
  Rect pickAreaRect;  // both corners included

  // Everything this look read of the game showed on the screen as the game window drew it:
  // none of it lay beyond the screen's edge or the window's, or under another window. A move
  // is played only from such a look.
  bool wholeInView = false;
  // When not: why, if the user can see it and mend it.
  ViewFault viewFault = ViewFault::None;

  // A game window is held and the game area located.
  bool AreaFound() const { return gameWindow != kNoWindow && origin.x != 0 && origin.y != 0; }
};

}  // namespace kelvora
