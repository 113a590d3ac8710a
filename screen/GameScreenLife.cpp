// GameScreen's construction and destruction: the rank badge is kept in "rank.bmp" (beside the
// executable, or in the user's config folder) between runs.
#include <cstdint>

#include "image/DibImageBMP.h"
#include "platform/UserFiles.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"

namespace kelvora {

GameScreen::GameScreen() {
  // A missing or broken file leaves the picture empty until the next rank screen. The badge is
  // a few hundred pixels; a file of megabytes is not one we wrote, and is left alone.
  constexpr std::uint64_t kMaxRankFileBytes = 4u << 20;
  DibImagePtr rank = ReadBmpFile(UserFileToRead("rank.bmp"), nullptr, kMaxRankFileBytes);
  if (rank) TheScreenState().rankPicture = std::move(rank);
}

GameScreen::~GameScreen() {
  ScreenState& st = TheScreenState();
  if (st.rankPicture && !st.rankPicture->Empty())
    SaveBitmapFile(st.rankPicture.get(), UserFileToWrite("rank.bmp"));
  TheCaptureState() = CaptureState{};
}

}  // namespace kelvora
