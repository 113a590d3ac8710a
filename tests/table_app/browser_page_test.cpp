// The table's window standing in for a browser on a scaled screen: Chromium's zoom keys, the
// page drawn at the device scale times the zoom, and clicks taken to the page pixel drawn there.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "table/Game.h"
#include "table/Scale.h"
#include "table/app/BrowserPage.h"

namespace {

using marivo::app::BrowserPage;
using marivo::app::ZoomKey;

// The zoom after each press, from 100 %: down to Chromium's smallest level and no further, back
// with Control+0, up to its largest.
TEST(BrowserPage, ZoomKeysStepThroughChromiumsLevels) {
  const struct {
    ZoomKey key;
    double zoom;
    bool changed;
  } course[] = {
      {ZoomKey::kReset, 1.0, false},    {ZoomKey::kOut, 0.9, true},
      {ZoomKey::kOut, 0.8, true},       {ZoomKey::kOut, 0.75, true},
      {ZoomKey::kOut, 2.0 / 3.0, true}, {ZoomKey::kOut, 0.5, true},
      {ZoomKey::kOut, 1.0 / 3.0, true}, {ZoomKey::kOut, 0.25, true},
      {ZoomKey::kOut, 0.25, false},     {ZoomKey::kIn, 1.0 / 3.0, true},
      {ZoomKey::kReset, 1.0, true},     {ZoomKey::kIn, 1.1, true},
      {ZoomKey::kIn, 1.25, true},       {ZoomKey::kIn, 1.5, true},
      {ZoomKey::kIn, 1.75, true},       {ZoomKey::kIn, 2.0, true},
      {ZoomKey::kIn, 2.5, true},        {ZoomKey::kIn, 3.0, true},
      {ZoomKey::kIn, 4.0, true},        {ZoomKey::kIn, 5.0, true},
      {ZoomKey::kIn, 5.0, false},
  };
  BrowserPage page(1.5, false);
  int step = 0;
  for (const auto& c : course) {
    SCOPED_TRACE(::testing::Message() << "press " << step++);
    EXPECT_EQ(page.Press(c.key), c.changed);
    EXPECT_EQ(page.Zoom(), c.zoom);
  }
}

bool SamePixel(const kelvora::DibImage& a, int ax, int ay, const kelvora::DibImage& b, int bx,
               int by) {
  return std::memcmp(a.TopRow(ay) + 3 * ax, b.TopRow(by) + 3 * bx, 3) == 0;
}

// At each device scale and zoom: the browser's window size, the page drawn as the scaler draws
// the table's window, exactly 1:1 where the zoom undoes the scale, and every window pixel (a
// pixelated page) showing the page pixel a click there lands on.
TEST(BrowserPage, DrawsThePageAtTheScaleAndClicksLandOnThePixelDrawn) {
  const struct {
    double device;
    int zoomOut;  // Control+minus presses
    int width, height;
    double drawn;
  } cases[] = {
      {1.0, 0, 800, 640, 1.0},   {1.25, 0, 1000, 800, 1.25}, {1.25, 2, 1000, 800, 1.0},
      {1.5, 0, 1200, 960, 1.5},  {1.5, 4, 1200, 960, 1.0},   {2.0, 5, 1600, 1280, 1.0},
      {2.5, 0, 2000, 1600, 2.5}, {2.5, 5, 2000, 1600, 1.25},
  };
  const marivo::Game game(7);
  const marivo::View view = game.GetView();
  for (const auto& c : cases) {
    for (bool smoothed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.device << " after " << c.zoomOut << " presses"
                                        << (smoothed ? ", smoothed" : ""));
      BrowserPage page(c.device, smoothed);
      for (int i = 0; i < c.zoomOut; ++i) page.Press(ZoomKey::kOut);
      EXPECT_EQ(page.DrawScale(), c.drawn);
      ASSERT_EQ(page.WindowWidth(), c.width);
      ASSERT_EQ(page.WindowHeight(), c.height);
      const kelvora::DibImagePtr shown = page.Render(view, c.width, c.height);
      ASSERT_TRUE(shown);
      ASSERT_EQ(shown->Width(), c.width);
      ASSERT_EQ(shown->Height(), c.height);
      // The table's own window at the natural size, larger than the part shown.
      const kelvora::DibImagePtr natural = marivo::app::RenderWindow(
          view, c.width + 2, c.height + 2, marivo::app::kWindowAreaX, marivo::app::kWindowAreaY);
      ASSERT_TRUE(natural);
      kelvora::DibImagePtr expected = kelvora::MakePicture(c.width, c.height);
      marivo::ScaleInto(*natural, *expected, c.drawn, smoothed);
      int differ = 0;
      for (int y = 0; y < c.height; ++y)
        differ += std::memcmp(shown->TopRow(y), expected->TopRow(y),
                              static_cast<std::size_t>(c.width) * 3) != 0;
      EXPECT_EQ(differ, 0) << "rows differ from the scaled window";
      if (smoothed) continue;
      int wrong = 0;
      for (int y = 0; y < c.height; y += 7)
        for (int x = 0; x < c.width; x += 5) {
          const marivo::AreaPoint p = page.ToArea(x, y);
          wrong += !SamePixel(*shown, x, y, *natural, p.x + marivo::app::kWindowAreaX,
                              p.y + marivo::app::kWindowAreaY);
        }
      EXPECT_EQ(wrong, 0) << "window pixels whose click lands on another page pixel";
    }
  }
}

}  // namespace
