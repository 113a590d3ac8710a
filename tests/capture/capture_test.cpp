#include "screen/Capture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "image/DibImageBMP.h"
#include "platform/Platform.h"
#include "tests/support/Pictures.h"
#include "tests/support/TempDir.h"

namespace kelvora {
namespace {

using testing::FilledPicture;
using testing::TempDir;

using Bgr = std::array<int, 3>;

// Blue, green, red of a pixel, x from the left, y from the top.
Bgr At(const DibImage& image, std::int32_t x, std::int32_t y) {
  const DibQuad q = image.ReadPixel(x, image.Height() - 1 - y);
  return {q.blue, q.green, q.red};
}

// Sets a pixel, y from the top.
void Set(DibImage& image, std::int32_t x, std::int32_t y, std::uint32_t colour) {
  image.WritePixel(x, image.Height() - 1 - y, colour);
}

// Copies pattern into picture with its top-left corner at (x, y).
void Paste(DibImage& picture, const DibImage& pattern, std::int32_t x, std::int32_t y) {
  for (std::int32_t r = 0; r < pattern.Height(); ++r)
    for (std::int32_t c = 0; c < pattern.Width(); ++c) {
      const Bgr p = At(pattern, c, r);
      Set(picture, x + c, y + r, Rgb(p[2], p[1], p[0]));
    }
}

// A small pattern no uniform background can match by accident.
DibImagePtr Pattern(std::int32_t w, std::int32_t h) {
  DibImagePtr p = MakePicture(w, h);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) Set(*p, x, y, Rgb(100 + x * 7, 50 + y * 11, 200));
  return p;
}

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { TheCaptureState() = CaptureState{}; }
  void TearDown() override { SetUp(); }
};

TEST_F(CaptureTest, TopmostThenLeftmostMatchWins) {
  const DibImagePtr templ = Pattern(3, 2);
  struct Case {
    std::vector<Point> places;
    Point expected;  // match point: top-left + (1, 1)
  };
  const Case cases[] = {
      {{{10, 2}, {4, 6}}, {11, 3}},         // higher wins though further right
      {{{9, 5}, {2, 5}, {15, 5}}, {3, 6}},  // same row: the leftmost
      {{{0, 17}, {16, 0}}, {17, 1}},        // the corners of the candidate range
      {{{16, 17}}, {17, 18}},               // the very last candidate
  };
  for (const Case& c : cases) {
    DibImagePtr picture = FilledPicture(19, 19, 0x00102030);
    for (const Point& p : c.places) Paste(*picture, *templ, p.x, p.y);
    Point point{-7, -7};
    EXPECT_TRUE(MatchTemplate(picture.get(), templ.get(), point, 0));
    EXPECT_EQ(point, c.expected);
  }
}

TEST_F(CaptureTest, ToleranceIsInclusivePerChannel) {
  const DibImagePtr templ = FilledPicture(4, 3, Rgb(100, 100, 100));
  struct Case {
    std::int32_t tolerance;
    int dr, dg, db;
    bool match;
  };
  const Case cases[] = {
      {25, 25, 25, 25, true}, {25, -25, -25, -25, true},   {25, 26, 0, 0, false},
      {25, 0, 26, 0, false},  {25, 0, 0, 26, false},       {25, 0, 0, -26, false},
      {0, 0, 0, 0, true},     {0, 1, 0, 0, false},         {35, 35, -35, 35, true},
      {-1, 0, 0, 0, false},   {300, 155, -100, 155, true},
  };
  for (const Case& c : cases) {
    DibImagePtr picture = FilledPicture(30, 20, Rgb(0, 0, 0));
    // The template's colour with one pixel off inside it.
    DibImagePtr near = FilledPicture(4, 3, Rgb(100, 100, 100));
    Paste(*picture, *near, 20, 10);
    Set(*picture, 22, 11, Rgb(100 + c.dr, 100 + c.dg, 100 + c.db));
    Point point;
    EXPECT_EQ(MatchTemplate(picture.get(), templ.get(), point, c.tolerance), c.match)
        << "t " << c.tolerance << " d " << c.dr << "," << c.dg << "," << c.db;
    // (With a tolerance above 100 the black corner matches first.)
    if (c.match && c.tolerance < 100) {
      EXPECT_EQ(point, (Point{22, 11}));
    }
  }
}

// Rows of every length class (first pixel only, short, wide steps with and without a tail):
// a difference at any byte of any row must abandon the candidate.
TEST_F(CaptureTest, DifferenceAnywhereInARowAbandonsTheCandidate) {
  for (const std::int32_t width : {1, 5, 6, 7, 11, 16, 23}) {
    const DibImagePtr templ = Pattern(width, 2);
    DibImagePtr picture = FilledPicture(width, 2, 0);
    Paste(*picture, *templ, 0, 0);
    for (std::int32_t row = 0; row < 2; ++row)
      for (std::int32_t i = 0; i < width * 3; ++i) {
        std::uint8_t* byte = picture->TopRow(row) + i;
        *byte = static_cast<std::uint8_t>(*byte - 26);  // every channel is at least 50
        Point point;
        EXPECT_FALSE(MatchTemplate(picture.get(), templ.get(), point, 25))
            << "width " << width << " row " << row << " byte " << i;
        *byte = static_cast<std::uint8_t>(*byte + 1);
        EXPECT_TRUE(MatchTemplate(picture.get(), templ.get(), point, 25))
            << "width " << width << " row " << row << " byte " << i;
        *byte = static_cast<std::uint8_t>(*byte + 25);
      }
  }
}

TEST_F(CaptureTest, SizesAndMatchPoint) {
  const DibImagePtr picture = FilledPicture(12, 9, 0x00FFFFFF);
  Point point{-5, -5};
  // Larger than the picture in either direction: never found.
  EXPECT_FALSE(MatchTemplate(picture.get(), FilledPicture(13, 2, 0x00FFFFFF).get(), point, 0));
  EXPECT_FALSE(MatchTemplate(picture.get(), FilledPicture(2, 10, 0x00FFFFFF).get(), point, 0));
  EXPECT_EQ(point, (Point{-5, -5}));
  // Equal size: the one candidate.
  EXPECT_TRUE(MatchTemplate(picture.get(), FilledPicture(12, 9, 0x00FFFFFF).get(), point, 0));
  EXPECT_EQ(point, (Point{6, 4}));
  // A 10 x 7 template matched at (3, 4) has its match point at (8, 7).
  DibImagePtr big = FilledPicture(20, 15, 0);
  const DibImagePtr templ = Pattern(10, 7);
  Paste(*big, *templ, 3, 4);
  EXPECT_TRUE(MatchTemplate(big.get(), templ.get(), point, 0));
  EXPECT_EQ(point, (Point{8, 7}));
  // Missing pictures or templates are never found.
  point = Point{-5, -5};
  EXPECT_FALSE(MatchTemplate(big.get(), nullptr, point, 0));
  EXPECT_FALSE(MatchTemplate(nullptr, templ.get(), point, 0));
  DibImage empty;
  EXPECT_FALSE(MatchTemplate(&empty, templ.get(), point, 0));
  EXPECT_EQ(point, (Point{-5, -5}));
}

TEST_F(CaptureTest, PalettePicturesCompareExactly) {
  DibImage picture;
  ASSERT_NE(picture.Create(6, 4, 8), nullptr);
  picture.Palette()[1] = DibQuad{50, 60, 70, 0};
  picture.Palette()[2] = DibQuad{52, 60, 70, 0};
  std::memset(picture.TopRow(2) + 3, 2, 1);  // (3, 2): near the template colour
  std::memset(picture.TopRow(3) + 4, 1, 1);  // (4, 3): the exact colour
  const DibImagePtr templ = FilledPicture(1, 1, Rgb(70, 60, 50));
  Point point;
  ASSERT_TRUE(MatchTemplate(&picture, templ.get(), point, 25));
  EXPECT_EQ(point, (Point{4, 3}));
  EXPECT_TRUE(FindColourPixel(&picture, Rgb(70, 60, 50), point, 0, 0, 6, 4, false, 25));
  EXPECT_EQ(point, (Point{4, 3}));
}

TEST_F(CaptureTest, FindTemplateReportsWindowCoordinates) {
  DibImagePtr capture = FilledPicture(300, 200, 0);
  const DibImagePtr templ = Pattern(5, 5);
  Paste(*capture, *templ, 106, 55);  // crop point (6, 5): match point (8, 7)
  TheCaptureState().windowCapture = std::move(capture);
  Point point;
  ASSERT_TRUE(FindTemplate(42, templ.get(), point, 100, 50, 200, 90, 0));
  EXPECT_EQ(point, (Point{108, 57}));
  // Outside the rectangle it is not seen.
  EXPECT_FALSE(FindTemplate(42, templ.get(), point, 120, 50, 200, 90, 0));
  // A template id the build does not hold is an empty template.
  EXPECT_EQ(LoadTemplateBitmap(-1), nullptr);
  EXPECT_FALSE(FindTemplate(42, -1, point, 100, 50, 200, 90, 0));
  EXPECT_FALSE(FindTemplateInBitmap(TheCaptureState().windowCapture.get(), -1, point, 0));
  EXPECT_EQ(point, (Point{108, 57}));
}

TEST_F(CaptureTest, CropBitmapCopiesInsideAndBlackOutside) {
  DibImagePtr source = Pattern(6, 4);
  const DibImagePtr crop = CropBitmap(source.get(), 4, -1, 7, 2);
  ASSERT_NE(crop, nullptr);
  ASSERT_EQ(crop->Width(), 4);
  ASSERT_EQ(crop->Height(), 4);
  EXPECT_EQ(At(*crop, 0, 0), (Bgr{0, 0, 0}));  // row -1
  EXPECT_EQ(At(*crop, 0, 1), At(*source, 4, 0));
  EXPECT_EQ(At(*crop, 1, 3), At(*source, 5, 2));
  EXPECT_EQ(At(*crop, 2, 1), (Bgr{0, 0, 0}));  // column 6
  // Entirely outside, or from no source at all: black of the asked size.
  for (const DibImage* s :
       {static_cast<const DibImage*>(source.get()), static_cast<const DibImage*>(nullptr)}) {
    const DibImagePtr far = CropBitmap(s, 100, 100, 102, 101);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->Width(), 3);
    EXPECT_EQ(CountColourPixelsInBitmap(far.get(), 0, 0), 6);
  }
  EXPECT_EQ(CropBitmap(source.get(), 3, 0, 2, 0), nullptr);  // reversed rectangle
  EXPECT_EQ(CropBitmap(source.get(), INT32_MIN, 0, INT32_MAX, 0), nullptr);
}

TEST_F(CaptureTest, ColourCountBoundsAreInclusiveAndSigned) {
  struct Case {
    std::uint32_t colour;
    std::int32_t tolerance;
    Bgr pixel;
    bool counted;
  };
  const Case cases[] = {
      {0x00212121, 5, {33, 28, 38}, true},   // red 38, green 28, blue 33
      {0x00212121, 5, {33, 33, 39}, false},  // red 39
      {0x00212121, 5, {27, 33, 33}, false},  // blue 27
      {0x00000000, 5, {5, 5, 5}, true},      // bounds below 0 exclude nothing
      {0x00000000, 5, {6, 0, 0}, false},       {0x00FFFFFF, 5, {250, 255, 250}, true},
      {0x00FFFFFF, 0, {255, 255, 254}, false}, {0x00808080, -1, {128, 128, 128}, false},
  };
  for (const Case& c : cases) {
    DibImagePtr picture = FilledPicture(3, 2, Rgb(c.pixel[2], c.pixel[1], c.pixel[0]));
    Set(*picture, 0, 0, c.colour ^ 0x00808080);  // one pixel far from the colour
    EXPECT_EQ(CountColourPixelsInBitmap(picture.get(), c.colour, c.tolerance), c.counted ? 5 : 0)
        << std::hex << c.colour << " " << std::dec << c.pixel[2];
  }
  // Over a rectangle of the window capture.
  TheCaptureState().windowCapture = FilledPicture(10, 10, 0x00212121);
  EXPECT_EQ(CountColourPixels(7, 0x00212121, 2, 3, 4, 4, 0), 6);
  EXPECT_EQ(CountColourPixels(7, 0x00FFFFFF, 2, 3, 4, 4, 0), 0);
  EXPECT_EQ(CountColourPixelsInBitmap(nullptr, 0, 255), 0);
}

TEST_F(CaptureTest, FindColourPixelClipsAndSearchesEitherWay) {
  DibImagePtr picture = FilledPicture(8, 6, 0);
  const std::uint32_t red = Rgb(255, 0, 0);
  Set(*picture, 5, 1, red);
  Set(*picture, 6, 4, red);
  Set(*picture, 2, 4, red);
  Point point{9, 9};
  // A start at or beyond the width or height: false, the point untouched.
  EXPECT_FALSE(FindColourPixel(picture.get(), red, point, 8, 0, 20, 6, false, 0));
  EXPECT_FALSE(FindColourPixel(picture.get(), red, point, 0, 6, 8, 20, true, 0));
  EXPECT_FALSE(FindColourPixel(nullptr, red, point, 0, 0, 8, 6, false, 0));
  EXPECT_FALSE(FindColourPixel(nullptr, red, point, -5, -5, 8, 6, false, 0));
  EXPECT_EQ(point, (Point{9, 9}));
  // Top down: the highest row first; bottom up: the lowest row, leftmost in it.
  EXPECT_TRUE(FindColourPixel(picture.get(), red, point, 0, 0, 100, 100, false, 0));
  EXPECT_EQ(point, (Point{5, 1}));
  EXPECT_TRUE(FindColourPixel(picture.get(), red, point, 0, 0, 100, 100, true, 0));
  EXPECT_EQ(point, (Point{2, 4}));
  // x2 and y2 are exclusive.
  EXPECT_TRUE(FindColourPixel(picture.get(), red, point, 3, 0, 6, 4, true, 0));
  EXPECT_EQ(point, (Point{5, 1}));
  EXPECT_FALSE(FindColourPixel(picture.get(), red, point, 0, 2, 8, 4, false, 0));
  EXPECT_EQ(point, (Point{-1, -1}));  // searched and not found
  // An end above or left of the start, however far: nothing searched.
  for (const std::int32_t end : {0, -1, INT32_MIN}) {
    point = Point{9, 9};
    EXPECT_FALSE(FindColourPixel(picture.get(), red, point, 1, 1, 8, end, true, 0)) << end;
    EXPECT_FALSE(FindColourPixel(picture.get(), red, point, 1, 1, end, 6, false, 0)) << end;
    EXPECT_EQ(point, (Point{-1, -1}));
  }
  // A start left of or above the picture begins at its edge.
  EXPECT_TRUE(FindColourPixel(picture.get(), red, point, -50, -50, 8, 6, true, 0));
  EXPECT_EQ(point, (Point{2, 4}));
  // The colour tolerance widens the search.
  Set(*picture, 0, 0, Rgb(230, 20, 0));
  EXPECT_TRUE(FindColourPixel(picture.get(), red, point, 0, 0, 8, 6, false, 0));
  EXPECT_EQ(point, (Point{5, 1}));
  EXPECT_TRUE(FindColourPixel(picture.get(), red, point, 0, 0, 8, 6, false, 25));
  EXPECT_EQ(point, (Point{0, 0}));
}

TEST_F(CaptureTest, EveryMatchIsFoundOnceAndTheSearchIsBounded) {
  // Three dots in a row: each found once, in reading order, then the search ends by itself.
  DibImagePtr row = FilledPicture(30, 9, 0);
  const DibImagePtr dot = Pattern(3, 3);
  for (int x : {2, 12, 22}) Paste(*row, *dot, x, 3);
  EXPECT_EQ(FindEveryMatch(row.get(), dot.get(), 0, 100),
            (std::vector<Point>{{3, 4}, {13, 4}, {23, 4}}));
  // A template in the mark's own colour still matches after every mark: only the bound ends it.
  DibImagePtr green = FilledPicture(40, 30, Rgb(0, 255, 0));
  const DibImagePtr tile = FilledPicture(3, 3, Rgb(0, 255, 0));
  EXPECT_EQ(FindEveryMatch(green.get(), tile.get(), 25, 7).size(), 7u);
  EXPECT_TRUE(FindEveryMatch(nullptr, tile.get(), 25, 7).empty());
}

TEST_F(CaptureTest, BinariseGivesExactlyInkAndPaper) {
  DibImagePtr source = FilledPicture(4, 3, Rgb(10, 10, 10));
  Set(*source, 1, 1, Rgb(200, 190, 210));
  Set(*source, 3, 2, Rgb(200, 200, 200));
  DibImagePtr slot = FilledPicture(1, 1, 0);
  const std::uint32_t ink = Rgb(200, 200, 200), paper = Rgb(0, 0, 255);
  ASSERT_TRUE(BinariseBitmap(source.get(), ink, paper, slot, 10));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->BitsPerPixel(), 24);
  EXPECT_EQ(CountColourPixelsInBitmap(slot.get(), ink, 0), 2);
  EXPECT_EQ(CountColourPixelsInBitmap(slot.get(), paper, 0), 10);
  EXPECT_EQ(At(*slot, 1, 1), (Bgr{200, 200, 200}));
  EXPECT_EQ(At(*source, 1, 1), (Bgr{210, 190, 200}));  // the source is left alone
  // No pixel near the ink: false and an all-paper picture.
  EXPECT_FALSE(BinariseBitmap(source.get(), Rgb(0, 255, 0), paper, slot, 10));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(CountColourPixelsInBitmap(slot.get(), paper, 0), 12);
  EXPECT_FALSE(BinariseBitmap(nullptr, ink, paper, slot, 10));
  EXPECT_EQ(slot, nullptr);
}

TEST_F(CaptureTest, MarkBitmapDrawsTheEightPixelsAroundAPoint) {
  DibImagePtr picture = FilledPicture(5, 5, 0);
  MarkBitmap(picture.get(), 1, 1, 3, 3);
  const std::uint32_t green = 0x0000FF00;
  EXPECT_EQ(CountColourPixelsInBitmap(picture.get(), green, 0), 8);
  EXPECT_EQ(At(*picture, 2, 2), (Bgr{0, 0, 0}));
  for (auto [x, y] : {std::pair{1, 1}, {3, 1}, {3, 3}, {1, 3}, {2, 1}, {1, 2}})
    EXPECT_EQ(At(*picture, x, y), (Bgr{0, 255, 0})) << x << "," << y;
  EXPECT_EQ(At(*picture, 0, 0), (Bgr{0, 0, 0}));
  // Clipped at the corner: only the pixels inside are drawn.
  DibImagePtr corner = FilledPicture(3, 3, 0);
  MarkBitmap(corner.get(), -1, -1, 1, 1);
  EXPECT_EQ(CountColourPixelsInBitmap(corner.get(), green, 0), 3);
  MarkBitmap(nullptr, 0, 0, 1, 1);
  // Corners far outside: only the two rows that cross the picture are drawn.
  DibImagePtr wide = FilledPicture(5, 5, 0);
  MarkBitmap(wide.get(), -1000000000, 1, INT32_MAX, 3);
  EXPECT_EQ(CountColourPixelsInBitmap(wide.get(), green, 0), 10);
  MarkBitmap(wide.get(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(CountColourPixelsInBitmap(wide.get(), green, 0), 10);
  // A marked spot no longer matches: the repeated search moves on to the next occurrence.
  DibImagePtr row = FilledPicture(9, 3, 0x00FFFFFF);
  const DibImagePtr dot = FilledPicture(3, 3, 0x00FFFFFF);
  Point point;
  ASSERT_TRUE(MatchTemplate(row.get(), dot.get(), point, 0));
  EXPECT_EQ(point, (Point{1, 1}));
  MarkBitmap(row.get(), point.x - 1, point.y - 1, point.x + 1, point.y + 1);
  ASSERT_TRUE(MatchTemplate(row.get(), dot.get(), point, 0));
  EXPECT_EQ(point, (Point{4, 1}));
}

TEST_F(CaptureTest, ChecksumReferenceValues) {
  std::uint32_t sum = 0xFFFFFFFF;
  ChecksumBytes(nullptr, 0, sum);
  EXPECT_EQ(sum, 0xFFFFFFFFu);
  const std::uint8_t abc[] = {'a', 'b', 'c'};
  ChecksumBytes(abc, 3, sum);
  EXPECT_EQ(sum, 0xA6FFBCB0u);

  const DibImagePtr white = FilledPicture(1, 1, 0x00FFFFFF);  // its row carries one padding byte
  ASSERT_TRUE(BitmapChecksum(white.get(), sum));
  EXPECT_EQ(sum, 0x6C240272u);

  // Rows from the top, 3 * width bytes each.
  DibImagePtr two = FilledPicture(1, 2, 0);
  Set(*two, 0, 0, Rgb(3, 2, 1));
  Set(*two, 0, 1, Rgb(6, 5, 4));
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  std::uint32_t expected = 0xFFFFFFFF;
  ChecksumBytes(bytes, 6, expected);
  ASSERT_TRUE(BitmapChecksum(two.get(), sum));
  EXPECT_EQ(sum, expected);

  EXPECT_FALSE(BitmapChecksum(nullptr, sum));
  EXPECT_EQ(sum, 0xFFFFFFFFu);
  DibImage palette;
  ASSERT_NE(palette.Create(2, 2, 8), nullptr);
  palette.PixelRow(0)[0] = 7;
  EXPECT_TRUE(BitmapChecksum(&palette, sum));
  EXPECT_EQ(sum, 0xFFFFFFFFu);
}

TEST_F(CaptureTest, SaveBitmapFileWritesWhatTheReaderReads) {
  TempDir dir;
  const DibImagePtr picture = Pattern(7, 3);
  ASSERT_TRUE(SaveBitmapFile(picture.get(), dir.Path("p.bmp")));
  const DibImagePtr back = ReadBmpFile(dir.Path("p.bmp"));
  ASSERT_NE(back, nullptr);
  std::uint32_t a = 0, b = 0;
  ASSERT_TRUE(BitmapChecksum(picture.get(), a));
  ASSERT_TRUE(BitmapChecksum(back.get(), b));
  EXPECT_EQ(a, b);
  EXPECT_FALSE(SaveBitmapFile(picture.get(), dir.Path("no/such/dir/p.bmp")));
  EXPECT_FALSE(SaveBitmapFile(nullptr, dir.Path("q.bmp")));
}

// The screen: pixel (x, y) has red x, green y and blue 7; off the screen reads black.
class FakeScreen : public ScreenService {
 public:
  std::int32_t ScreenWidth() override { return 200; }
  std::int32_t ScreenHeight() override { return 100; }
  bool CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         DibImagePtr& into) override {
    ++captures;
    into = MakePicture(x2 - x1 + 1, y2 - y1 + 1);  // never reused: a picture per capture
    if (!into) return false;
    for (std::int32_t y = y1; y <= y2; ++y)
      for (std::int32_t x = x1; x <= x2; ++x)
        if (x >= 0 && y >= 0 && x < 200 && y < 100) Set(*into, x - x1, y - y1, Rgb(x, y, 7));
    return true;
  }
  int captures = 0;
};

class FakeWindows : public WindowService {
 public:
  std::map<WindowId, Rect> rects;
  std::vector<WindowId> TopLevelWindows() override { return {}; }
  std::vector<WindowId> Descendants(WindowId) override { return {}; }
  bool Exists(WindowId w) override { return rects.count(w) != 0; }
  bool IsVisible(WindowId w) override { return Exists(w); }
  bool IsMinimised(WindowId) override { return false; }
  bool IsNormalType(WindowId) override { return true; }
  std::string Title(WindowId) override { return {}; }
  std::string ClassName(WindowId) override { return {}; }
  bool GetRect(WindowId w, Rect& rect) override {
    if (!Exists(w)) return false;
    rect = rects[w];
    return true;
  }
  WindowId Parent(WindowId) override { return kNoWindow; }
  WindowId WindowAtPoint(Point) override { return kNoWindow; }
  WindowId Foreground() override { return kNoWindow; }
  void Activate(WindowId) override {}
  WindowId Root() override { return 1; }
  bool IsOwnWindow(WindowId) override { return false; }
};

class CaptureWindowTest : public CaptureTest {
 protected:
  FakeScreen screen;
  FakeWindows windows;
  Platform Make() {
    Platform p = ThePlatform();
    p.screen = &screen;
    p.windows = &windows;
    return p;
  }
};

TEST_F(CaptureWindowTest, CaptureIsOnePixelLargerThanTheWindowAndCropsFromIt) {
  ScopedPlatform scoped(Make());
  windows.rects[5] = Rect{30, 20, 70, 45};  // 40 x 25
  CaptureGameWindow(5);
  const DibImage* capture = TheCaptureState().windowCapture.get();
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->Width(), 41);
  EXPECT_EQ(capture->Height(), 26);
  EXPECT_EQ(At(*capture, 0, 0), (Bgr{7, 20, 30}));  // the window's top-left on the screen
  EXPECT_EQ(At(*capture, 40, 25), (Bgr{7, 45, 70}));

  // Crops in window coordinates come from the capture, not from the screen.
  const int before = screen.captures;
  const DibImagePtr crop = CropCapture(5, 2, 3, 4, 5);
  ASSERT_NE(crop, nullptr);
  EXPECT_EQ(screen.captures, before);
  EXPECT_EQ(At(*crop, 0, 0), (Bgr{7, 23, 32}));
  // The root gives screen coordinates, straight from the screen; off-screen parts are black.
  const DibImagePtr shot = CropCapture(1, 198, 98, 201, 99);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(screen.captures, before + 1);
  EXPECT_EQ(At(*shot, 1, 1), (Bgr{7, 99, 199}));
  EXPECT_EQ(At(*shot, 3, 1), (Bgr{0, 0, 0}));
  bool ok = false;
  EXPECT_NE(CaptureScreenRect(1, 0, 0, 9, 9, &ok), nullptr);
  EXPECT_TRUE(ok);
  // Another window's coordinates start at its outer top-left corner.
  const DibImagePtr own = CaptureScreenRect(5, 0, 0, 1, 1, &ok);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(At(*own, 1, 1), (Bgr{7, 21, 31}));
}

TEST_F(CaptureWindowTest, VanishedWindowLeavesAnEmptyCapture) {
  ScopedPlatform scoped(Make());
  windows.rects[5] = Rect{0, 0, 10, 10};
  CaptureGameWindow(5);
  ASSERT_NE(TheCaptureState().windowCapture, nullptr);
  windows.rects.erase(5);
  CaptureGameWindow(5);
  EXPECT_EQ(TheCaptureState().windowCapture, nullptr);
  Point point;
  EXPECT_FALSE(FindTemplate(5, Pattern(2, 2).get(), point, 0, 0, 9, 9, 0));
  EXPECT_EQ(CountColourPixels(5, 0, 0, 0, 9, 9, 0), 100);  // a black crop of nothing
  bool ok = true;
  const DibImagePtr gone = CaptureScreenRect(5, 0, 0, 3, 3, &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(gone, nullptr);
}

TEST_F(CaptureWindowTest, NoPlatformMeansNoCapture) {
  Platform bare = ThePlatform();
  bare.screen = nullptr;
  bare.windows = nullptr;
  ScopedPlatform scoped(bare);
  DibImagePtr slot = FilledPicture(2, 2, 0);
  CaptureWindow(5, slot);
  EXPECT_EQ(slot, nullptr);
  bool ok = true;
  const DibImagePtr shot = CaptureScreenRect(0, 0, 0, 4, 4, &ok);
  EXPECT_FALSE(ok);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Width(), 5);
}

}  // namespace
}  // namespace kelvora
