// The served page in Chromium (headless): the canvas shows the game area pixel for pixel at its
// place on the page.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "image/DibImageBMP.h"
#include "table/Game.h"
#include "table/Render.h"
#include "table/app/GameHost.h"
#include "tests/table_app/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using tableapp_test::Child;
using tableapp_test::Http;

constexpr int kCanvasX = 8;  // the page's fixed margin
constexpr int kCanvasY = 8;

TEST(TableAppBrowser, PageDrawsTheFrameOneToOne) {
  if (::access("/usr/bin/chromium", X_OK) != 0) GTEST_SKIP() << "chromium is not installed";
  Child server({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "21"});
  const int port = tableapp_test::ReadServedPort(server);
  ASSERT_GT(port, 0);
  // Show the lobby, so that the page draws a frame after a change, not only the first one.
  const marivo::Game fresh(21);
  const marivo::AreaRect play = marivo::ElementRect(fresh.GetView(), 0);
  ASSERT_EQ(Http(port, "POST", "/click",
                 "{\"x\":" + std::to_string(play.left + 2) +
                     ",\"y\":" + std::to_string(play.top + 2) + "}")
                .status,
            200);
  marivo::Game expected(21);
  expected.Click({play.left + 2, play.top + 2}, 0);

  const auto dir =
      std::filesystem::temp_directory_path() / ("table_app_browser_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "shot.png").string();
  const std::string bmp = (dir / "shot.bmp").string();
  Child chromium({"/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-first-run", "--hide-scrollbars", "--force-device-scale-factor=1",
                  "--window-size=800,640", "--virtual-time-budget=3000",
                  "--user-data-dir=" + (dir / "profile").string(), "--screenshot=" + png,
                  "http://127.0.0.1:" + std::to_string(port) + "/"});
  ASSERT_EQ(chromium.Finish(nullptr, 90s), 0);
  Child convert({"/usr/bin/convert", png, "-type", "TrueColor", "BMP3:" + bmp});
  ASSERT_EQ(convert.Finish(nullptr, 30s), 0);
  const kelvora::DibImagePtr shot = kelvora::ReadBmpFile(bmp);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(shot);
  ASSERT_GE(shot->Width(), kCanvasX + marivo::kAreaWidth);
  ASSERT_GE(shot->Height(), kCanvasY + marivo::kAreaHeight);

  const kelvora::DibImagePtr area = marivo::RenderArea(expected.GetView());
  int mismatches = 0;
  for (int y = 0; y < marivo::kAreaHeight; ++y)
    for (int x = 0; x < marivo::kAreaWidth; ++x)
      if (std::memcmp(shot->TopRow(kCanvasY + y) + 3 * (kCanvasX + x), area->TopRow(y) + 3 * x,
                      3) != 0)
        ++mismatches;
  EXPECT_EQ(mismatches, 0);
  // The margin shows the page colour.
  const std::uint8_t* corner = shot->TopRow(2) + 3 * 2;
  EXPECT_EQ(corner[2], marivo::app::kPageRed);
  EXPECT_EQ(corner[1], marivo::app::kPageGreen);
  EXPECT_EQ(corner[0], marivo::app::kPageBlue);
}

}  // namespace
