// The capture primitives on the simulated desktop: what a window shows on the screen is found
// again, in window coordinates, through the window capture.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Platform.h"
#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"

namespace kelvora {
namespace {

class CaptureSimTest : public ::testing::Test {
 protected:
  void SetUp() override { TheCaptureState() = CaptureState{}; }
  void TearDown() override { TheCaptureState() = CaptureState{}; }
};

TEST_F(CaptureSimTest, PatternInAWindowIsFoundInWindowCoordinates) {
  SimDesktop desktop(400, 300);
  ScopedPlatform scoped(desktop.AsPlatform());
  // A 9 x 6 pattern painted at (40, 30) of a 200 x 120 window placed at (150, 100).
  auto pattern = [](std::int32_t x, std::int32_t y) { return Rgb(60 + 20 * x, 90 + 25 * y, 7); };
  SimWindow w;
  w.title = "game";
  w.rect = Rect{150, 100, 350, 220};
  w.painter = [&](DibImage& canvas) {
    for (std::int32_t y = 0; y < canvas.Height(); ++y)
      for (std::int32_t x = 0; x < canvas.Width(); ++x) canvas.WritePixel(x, y, Rgb(200, 200, 200));
    for (std::int32_t y = 0; y < 6; ++y)
      for (std::int32_t x = 0; x < 9; ++x)
        canvas.WritePixel(40 + x, canvas.Height() - 1 - (30 + y), pattern(x, y));
  };
  const WindowId id = desktop.AddWindow(std::move(w));

  CaptureWindow(id, TheCaptureState().windowCapture);
  const DibImage* capture = TheCaptureState().windowCapture.get();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->Width(), 201);
  EXPECT_EQ(capture->Height(), 121);

  DibImagePtr templ = MakePicture(9, 6);
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 9; ++x) templ->WritePixel(x, 5 - y, pattern(x, y));
  Point point;
  ASSERT_TRUE(FindTemplate(id, templ.get(), point, 20, 20, 120, 80, 0));
  EXPECT_EQ(point, (Point{44, 33}));
  // The same search straight on the screen, through the root window, in screen coordinates.
  ASSERT_TRUE(FindTemplate(desktop.Root(), templ.get(), point, 150, 100, 349, 219, 0));
  EXPECT_EQ(point, (Point{194, 133}));
  EXPECT_EQ(CountColourPixels(id, Rgb(200, 200, 200), 0, 0, 199, 119, 0), 200 * 120 - 54);

  // The window goes away: the next capture is empty and nothing is found.
  desktop.RemoveWindow(id);
  CaptureWindow(id, TheCaptureState().windowCapture);
  EXPECT_EQ(TheCaptureState().windowCapture, nullptr);
  EXPECT_FALSE(FindTemplate(id, templ.get(), point, 20, 20, 120, 80, 0));
}

}  // namespace
}  // namespace kelvora
