// The main window's artwork: the committed bitmaps are what make-art draws today, have the
// sizes the main window expects, and fit together (buttons over their places on the skin).
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "image/DibImageBMP.h"
#include "resources/ResourceTable.h"
#include "tests/support/Http.h"
#include "tests/support/Json.h"
#include "tests/support/Process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path kBitmaps = fs::path(KELVORA_SOURCE_DIR) / "resources" / "bitmaps";

struct Art {
  int id, width, height;
};
const Art kArt[] = {
    {156, 227, 328}, {158, 23, 23}, {128, 32, 32}, {133, 16, 16}, {134, 16, 16}, {138, 92, 30},
    {139, 92, 30},   {140, 92, 30}, {141, 92, 30}, {142, 92, 30}, {143, 92, 30}, {144, 92, 30},
    {145, 92, 30},   {146, 92, 30}, {147, 92, 30}, {148, 92, 30}, {149, 92, 30}, {150, 92, 30},
    {151, 92, 30},   {152, 92, 30}, {153, 92, 30}, {154, 92, 30}, {155, 92, 30}, {159, 92, 30},
    {160, 92, 30},   {161, 92, 30}, {162, 92, 30}, {163, 92, 30}, {164, 92, 30},
};

kelvora::DibImagePtr Load(int id) {
  return kelvora::ReadBmpFile((kBitmaps / (std::to_string(id) + ".bmp")).string());
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Pixel(const kelvora::DibImage& image, int x, int y) {
  const std::uint8_t* p = image.TopRow(y) + 3 * x;
  return (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
}

TEST(TableAppArt, CommittedBitmapsAreWhatTheGeneratorDraws) {
  const fs::path dir = fs::temp_directory_path() / ("table_app_art_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  kelvora::testing::Child makeArt({MAKE_ART_BIN, dir.string()});
  ASSERT_EQ(makeArt.Finish(nullptr, 60s), 0);
  for (const Art& art : kArt) {
    const std::string name = std::to_string(art.id) + ".bmp";
    EXPECT_EQ(Bytes(dir / name), Bytes(kBitmaps / name)) << name << " is stale: run make-art";
  }
  {
    std::error_code ignored;  // a temporary folder left behind is harmless
    fs::remove_all(dir, ignored);
  }
}

TEST(TableAppArt, SizesDepthsAndEmbedding) {
  for (const Art& art : kArt) {
    SCOPED_TRACE(art.id);
    const kelvora::DibImagePtr image = Load(art.id);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), art.width);
    EXPECT_EQ(image->Height(), art.height);
    EXPECT_NE(kelvora::FindResourceBitmap(art.id), nullptr);
  }
}

TEST(TableAppArt, ButtonsContinueTheSkinAndTheirLooksDiffer) {
  const kelvora::DibImagePtr skin = Load(156);
  ASSERT_TRUE(skin);
  // Button places of the main window, and the bitmaps shown there.
  const int places[4][2] = {{15, 235}, {15, 269}, {119, 235}, {119, 269}};
  for (int id = 138; id <= 164; ++id) {
    if (id == 156 || id == 157 || id == 158) continue;
    SCOPED_TRACE(id);
    const kelvora::DibImagePtr button = Load(id);
    ASSERT_TRUE(button);
    // The rounded corners show the skin behind the button.
    for (const auto& place : places)
      EXPECT_EQ(Pixel(*button, 0, 0), Pixel(*skin, place[0], place[1]));
  }
  const auto differ = [](int a, int b) {
    const kelvora::DibImagePtr x = Load(a), y = Load(b);
    // Row 0 is the first in memory: compare every pixel row from there.
    return std::memcmp(x->PixelRow(0), y->PixelRow(0),
                       x->BytesPerRow() * static_cast<std::size_t>(x->Height())) != 0;
  };
  // Normal, hover, pressed and disabled of one button, and two labels, all differ.
  EXPECT_TRUE(differ(150, 151));
  EXPECT_TRUE(differ(150, 152));
  EXPECT_TRUE(differ(151, 152));
  EXPECT_TRUE(differ(150, 164));
  EXPECT_TRUE(differ(150, 153));
  // The disabled looks are grey inside their border.
  for (int id : {159, 160, 161, 162, 163, 164}) {
    const kelvora::DibImagePtr b = Load(id);
    for (int y = 2; y < 28; ++y)
      for (int x = 3; x < 89; ++x) {
        const std::uint32_t p = Pixel(*b, x, y);
        ASSERT_EQ(p >> 16, (p >> 8) & 255) << id << " at " << x << "," << y;
        ASSERT_EQ(p >> 16, p & 255) << id << " at " << x << "," << y;
      }
  }
}

TEST(TableAppArt, MarkerAndIconsAreDrawnOnWhite) {
  for (int id : {158, 133, 134, 128}) {
    SCOPED_TRACE(id);
    const kelvora::DibImagePtr image = Load(id);
    ASSERT_TRUE(image);
    EXPECT_EQ(Pixel(*image, 0, 0), 0xFFFFFFu);
    int coloured = 0;
    for (int y = 0; y < image->Height(); ++y)
      for (int x = 0; x < image->Width(); ++x) coloured += Pixel(*image, x, y) != 0xFFFFFFu;
    EXPECT_GT(coloured, image->Width() * image->Height() / 5);
  }
  // The marker is red and points down: its lowest coloured pixel is in the middle column.
  const kelvora::DibImagePtr marker = Load(158);
  int lowest = -1, lowestX = -1;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 23; ++x)
      if (Pixel(*marker, x, y) != 0xFFFFFFu) lowest = y, lowestX = x;
  EXPECT_GT(lowest, 18);
  EXPECT_NEAR(lowestX, 11, 1);
  const std::uint32_t middle = Pixel(*marker, 11, 12);
  EXPECT_GT(middle >> 16, 3 * ((middle >> 8) & 255) + 1);
}

}  // namespace
