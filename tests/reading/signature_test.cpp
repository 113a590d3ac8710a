// The signature's side products on rendered table screens: a held mouse button, the element
// pictures, the pick-area picture, whether the look was whole in view, the rank badge and
// "rank.bmp".
#include <fstream>
#include <set>

#include "ReadingFixture.h"
#include "image/DibImageBMP.h"
#include "table/Render.h"

namespace kelvora::reading_test {
namespace {

constexpr std::int32_t kAreaX = 30, kAreaY = 40;

class SignatureTest : public SimFixture {
 protected:
  DibImagePtr Paint(const marivo::View& view) {
    DibImagePtr p = MakePicture(840, 660);
    Fill(*p, Rgb(228, 230, 235));
    marivo::RenderView(view, *p, kAreaX, kAreaY);
    return p;
  }
  void Show(const marivo::View& view) {
    if (window_ == kNoWindow) {
      SimWindow w;
      w.title = "Marivo";
      w.className = "marivo-table";
      w.rect = {50, 60, 890, 720};
      window_ = desk_.AddWindow(std::move(w));
    }
    desk_.Find(window_)->picture = Paint(view);
  }
  // Reads until the area is found (one sweep at most).
  std::string Read(GameScreen& gs) {
    for (int i = 0; i < 6 && !TheScreenState().areaLocked; ++i) gs.FindGameArea();
    return ReadNow(gs);
  }
  // One read; its reading is kept in last_.
  std::string ReadNow(GameScreen& gs) {
    last_ = gs.ReadScreenState();
    return last_.signature;
  }
  static std::uint32_t Sum(const DibImage* p) {
    std::uint32_t s = 0;
    BitmapChecksum(p, s);
    return s;
  }
  WindowId window_ = kNoWindow;
  ScreenReading last_;
};

marivo::View TableView() {
  marivo::View v;
  v.kind = marivo::kKindTable;
  v.shown[3] = v.shown[6] = v.shown[7] = true;
  v.row[0] = {9, 1};
  v.row[1] = {13, 0};
  return v;
}

TEST_F(SignatureTest, HeldButtonKeepsTheLastSignature) {
  GameScreen gs;
  marivo::View v = TableView();
  Show(v);
  const std::string first = Read(gs);
  EXPECT_EQ(first, "...X..XX............");
  EXPECT_EQ(last_.hand, (Hand{{9, false}, {13, false}}));
  v.shown[3] = false;
  v.shown[8] = true;
  v.row[2] = {4, 3};
  Show(v);
  desk_.SetButtonDown(MouseButton::Left, true);
  EXPECT_EQ(ReadNow(gs), first);
  EXPECT_EQ(last_.hand.size(), 2u);
  desk_.SetButtonDown(MouseButton::Left, false);
  EXPECT_EQ(ReadNow(gs), "......XXX...........");
  EXPECT_EQ(last_.hand.size(), 3u);
}

TEST_F(SignatureTest, ElementPicturesAreTakenOnceAndOtherKindsKeepTheHand) {
  GameScreen gs;
  marivo::View v = TableView();
  v.shown[17] = true;
  v.tiles = 4;
  v.row = {};
  Show(v);
  Read(gs);
  ASSERT_TRUE(last_.elementPictures[3]);
  EXPECT_FALSE(last_.elementPictures[8]);
  const Rect r3 = gs.ElementRect(3);
  EXPECT_EQ(last_.elementPictures[3]->Width(), r3.right - r3.left + 1);
  const std::uint32_t look = Sum(last_.elementPictures[3].get());
  EXPECT_EQ(last_.pickSpots.size(), 4u);
  ASSERT_TRUE(last_.pickAreaPicture);
  const Point o = gs.GameOrigin();
  EXPECT_EQ(last_.pickAreaRect, (Rect{o.x + 134, o.y - 9, o.x + 375, o.y + 150}));

  // The highlighted look does not replace the first picture; without 17 the spots go.
  v.highlighted[3] = true;
  v.shown[17] = false;
  v.tiles = 0;
  v.row[0] = {5, 2};
  Show(v);
  EXPECT_EQ(Read(gs)[3], 'X');
  EXPECT_EQ(Sum(last_.elementPictures[3].get()), look);
  EXPECT_TRUE(last_.pickSpots.empty());
  EXPECT_FALSE(last_.pickAreaPicture);
  EXPECT_EQ(last_.hand, (Hand{{5, false}}));

  // A title screen leaves the hand alone.
  marivo::View title;
  title.kind = marivo::kKindTitle;
  title.shown[0] = true;
  Show(title);
  ResetScreenState();
  TheScreenState().hand = {{5, false}};
  GameScreen other;
  EXPECT_EQ(Read(other), "X...................");
  EXPECT_EQ(last_.hand, (Hand{{5, false}}));
}

// A look counts as whole in view only when what it read (here the table from the row's extra
// card down to its buttons, screen 349..749 x 228..586) was on the screen and inside the window,
// with no shown window in front of it; a window elsewhere does not matter.
TEST_F(SignatureTest, LookIsWholeInViewOnlyWhenNothingHidesWhatItRead) {
  enum Cover { kNone, kShown, kMinimised, kHidden, kBehind };
  const struct {
    const char* name;
    Rect window;  // the game window's outer rectangle
    Cover cover;
    Rect over;
    bool whole;
  } cases[] = {
      {"NothingInFront", {50, 60, 890, 720}, kNone, {}, true},
      {"OverTheNewestCard", {50, 60, 890, 720}, kShown, {480, 390, 520, 430}, false},
      {"OverTheExtraCard", {50, 60, 890, 720}, kShown, {740, 200, 800, 240}, false},
      {"OverTheWindowsCorner", {50, 60, 890, 720}, kShown, {0, 0, 200, 200}, true},
      {"BesideTheWindow", {50, 60, 890, 720}, kShown, {900, 100, 1300, 500}, true},
      {"MinimisedOverTheRow", {50, 60, 890, 720}, kMinimised, {480, 390, 520, 430}, true},
      {"HiddenOverTheRow", {50, 60, 890, 720}, kHidden, {480, 390, 520, 430}, true},
      {"BehindTheGame", {50, 60, 890, 720}, kBehind, {480, 390, 520, 430}, true},
      {"ButtonsBeyondTheScreensBottom", {50, 760, 890, 1420}, kNone, {}, false},
      {"WindowNarrowerThanTheGame", {50, 60, 650, 720}, kNone, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Show(TableView());
    desk_.Find(window_)->rect = c.window;
    WindowId cover = kNoWindow;
    if (c.cover != kNone) {
      SimWindow w;
      w.title = "Notes";
      w.className = "notes";
      w.rect = c.over;
      w.minimised = c.cover == kMinimised;
      w.visible = c.cover != kHidden;
      cover = desk_.AddWindow(std::move(w));
      if (c.cover == kBehind) desk_.SendToBack(cover);
    }
    ResetScreenState();
    GameScreen gs;
    Read(gs);
    EXPECT_TRUE(last_.AreaFound());
    EXPECT_EQ(last_.wholeInView, c.whole);
    if (cover != kNoWindow) desk_.RemoveWindow(cover);
  }
}

TEST_F(SignatureTest, RankBadgeIsReadSavedAndLoaded) {
  int repaints = 0;
  TheScreenState().rankPictureChanged = [&repaints] { ++repaints; };
  std::uint32_t badge = 0;
  {
    GameScreen gs;
    EXPECT_FALSE(TheScreenState().rankPicture);
    marivo::View lobby;
    lobby.kind = marivo::kKindLobby;
    lobby.shown[4] = true;
    lobby.playerRank = 6;
    Show(lobby);
    EXPECT_EQ(Read(gs), "....X...............");
    ASSERT_TRUE(TheScreenState().rankPicture);
    EXPECT_EQ(TheScreenState().rankPicture->Width(), 62);
    EXPECT_EQ(TheScreenState().rankPicture->Height(), 16);
    EXPECT_EQ(repaints, 1);
    badge = Sum(TheScreenState().rankPicture.get());
  }
  // Written at destruction, read back at construction.
  ASSERT_TRUE(std::filesystem::exists(dir_ / "rank.bmp"));
  TheScreenState().rankPicture.reset();
  {
    GameScreen gs;
    ASSERT_TRUE(TheScreenState().rankPicture);
    EXPECT_EQ(Sum(TheScreenState().rankPicture.get()), badge);
  }
  // A broken file is no picture, and nothing is written over it while there is none.
  TheScreenState().rankPicture.reset();
  { std::ofstream(dir_ / "rank.bmp", std::ios::trunc) << "BM broken"; }
  {
    GameScreen gs;
    EXPECT_FALSE(TheScreenState().rankPicture);
  }
  EXPECT_EQ(std::filesystem::file_size(dir_ / "rank.bmp"), 9u);
  TheScreenState().rankPictureChanged = nullptr;
}

TEST_F(SignatureTest, BothBadgePlacesOccur) {
  // The badge lies at x - 184 when its dark text is there, else at x - 308.
  std::set<std::int32_t> places;
  for (int variant = 0; variant < 16; ++variant) {
    ResetScreenState();
    marivo::View lobby;
    lobby.kind = marivo::kKindLobby;
    lobby.shown[4] = true;
    lobby.variant = variant;
    lobby.playerRank = variant % 10;
    Show(lobby);
    GameScreen gs;
    ASSERT_EQ(Read(gs)[4], 'X');
    const Point o = gs.GameOrigin();
    const auto& badge = TheScreenState().rankPicture;
    ASSERT_TRUE(badge);
    for (std::int32_t dx : {-184, -308}) {
      DibImagePtr crop =
          CropCapture(gs.GameWindow(), o.x + dx, o.y - 267, o.x + dx + 61, o.y - 252);
      if (Sum(crop.get()) == Sum(badge.get())) places.insert(dx);
    }
    TheScreenState().rankPicture.reset();
  }
  EXPECT_EQ(places, (std::set<std::int32_t>{-184, -308}));
}

}  // namespace
}  // namespace kelvora::reading_test
