#pragma once
// What Kelvora reads from one picture of a game window: the picture is laid on a simulated
// desktop as its only window, the game area is searched through the phases (one sweep at
// most) and the screen is read once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "screen/ScreenTypes.h"

namespace kelvora::inspect {

struct InspectResult {
  std::int32_t kind = 0;
  Point origin;
  std::string signature = kBaseSignature;
  Hand hand;
  std::int32_t tokens = 0;  // read only while the signature shows the end of a game
  std::int32_t score = 0;
  std::vector<Point> pickSpots;
  // What the engine answers for this screen with no earlier history, once its background search
  // has finished: the action list, the special code of the search (none when no search ran), and
  // the point clicked for action 19.
  ActionList decision;
  std::optional<std::int32_t> special;
  std::optional<Point> target;
};

// Reads picture (any size; the desktop grows to hold it). Uses a temporary executable folder,
// so nothing is read from or written beside the real executable.
InspectResult InspectPicture(const DibImage& picture);

// {"kind":..,"origin":[x,y],"signature":"..","hand":[{"rank":..,"extra":..}],"tokens":..,
//  "score":..,"pickSpots":[[x,y],..],"decision":[..],"special":code|null,"target":[x,y]|null}
std::string ToJson(const InspectResult& result);

}  // namespace kelvora::inspect
