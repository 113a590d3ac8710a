// GameScreen's construction and destruction: the rank badge is kept in "rank.bmp" beside the
// executable between runs.
#include "image/DibImageBMP.h"
#include "platform/Platform.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"

namespace kelvora {

namespace {

std::string RankFile() {
  SystemService* sys = ThePlatform().system;
  return (sys ? sys->ExecutableDir() : std::string()) + "rank.bmp";
}

}  // namespace

GameScreen::GameScreen() {
  // A missing or broken file leaves the picture empty until the next rank screen.
  DibImagePtr rank = ReadBmpFile(RankFile());
  if (rank) TheScreenState().rankPicture = std::move(rank);
}

GameScreen::~GameScreen() {
  ScreenState& st = TheScreenState();
  if (st.rankPicture && !st.rankPicture->Empty()) SaveBitmapFile(st.rankPicture.get(), RankFile());
  TheCaptureState().windowCapture.reset();
}

}  // namespace kelvora
