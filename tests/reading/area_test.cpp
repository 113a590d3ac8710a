// Game area location and the game window's lock on the simulated desktop, with the anchor
// templates painted into plain windows: the search phases and their rectangles, the lock to the
// last anchor's neighbourhood, the kind-2 button test, the left-third flag and the zoom reset.
#include "ReadingFixture.h"
#include "table/Scale.h"

namespace kelvora::reading_test {
namespace {

constexpr std::uint32_t kBackground = Rgb(200, 0, 200);
constexpr std::uint32_t kDark = Rgb(33, 33, 33);
constexpr std::uint32_t kOrange = Rgb(255, 150, 0);

void FillRect(DibImage& p, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::uint32_t colour, int limit = 1 << 30) {
  for (std::int32_t y = y1; y <= y2; ++y)
    for (std::int32_t x = x1; x <= x2 && limit > 0; ++x, --limit)
      p.WritePixel(x, p.Height() - 1 - y, colour);
}

// Paints template id with its match point at centre.
void PasteTemplate(DibImage& p, int id, Point centre) {
  DibImagePtr t = LoadTemplateBitmap(id);
  ASSERT_TRUE(t) << "template " << id;
  Paste(p, *t, centre.x - t->Width() / 2, centre.y - t->Height() / 2);
}

DibImagePtr Plain(std::int32_t w, std::int32_t h) {
  DibImagePtr p = MakePicture(w, h);
  Fill(*p, kBackground);
  return p;
}

class AreaTest : public SimFixture {
 protected:
  WindowId AddGameWindow(DibImagePtr picture, Point at = {100, 50},
                         std::string cls = "marivo-table", std::string title = "Marivo",
                         std::string program = "") {
    SimWindow w;
    w.title = std::move(title);
    w.className = std::move(cls);
    w.program = std::move(program);
    w.rect = {at.x, at.y, at.x + picture->Width(), at.y + picture->Height()};
    w.picture = std::move(picture);
    const WindowId id = desk_.AddWindow(std::move(w));
    desk_.SetForeground(id);
    return id;
  }
  // Calls FindGameArea until it succeeds; the number of the call that did, 0 when none did.
  int CallsUntilFound(GameScreen& gs, int most) {
    for (int i = 1; i <= most; ++i)
      if (gs.FindGameArea()) return i;
    return 0;
  }
  ScreenState& St() { return TheScreenState(); }
};

TEST_F(AreaTest, PhasesCoverQuadrantsThenCentreBands) {
  struct Case {
    Point anchor;
    int phase;
  };
  // A 1000 x 800 window: quadrants split at x 500 and y 400; the bands catch anchors that lie
  // across a split.
  const Case cases[] = {{{200, 150}, 1}, {{700, 150}, 2}, {{200, 600}, 3},
                        {{700, 600}, 4}, {{500, 150}, 5}, {{200, 400}, 6}};
  for (const Case& c : cases) {
    ResetScreenState();
    auto pic = Plain(1000, 800);
    PasteTemplate(*pic, 157, c.anchor);
    const WindowId id = AddGameWindow(std::move(pic));
    GameScreen gs;
    EXPECT_EQ(CallsUntilFound(gs, 6), c.phase) << c.anchor.x << "," << c.anchor.y;
    EXPECT_EQ(St().searchPhase, c.phase);
    EXPECT_EQ(gs.GameOrigin(), c.anchor);
    EXPECT_EQ(St().screenKind, kScreenTable);
    EXPECT_TRUE(gs.IsGameAreaFound());
    EXPECT_EQ(gs.ElementRect(3),
              (Rect{c.anchor.x + 212, c.anchor.y + 256, c.anchor.x + 295, c.anchor.y + 286}));
    desk_.RemoveWindow(id);
  }
}

TEST_F(AreaTest, WithoutAnchorASweepTakesSixCalls) {
  AddGameWindow(Plain(1000, 800));
  GameScreen gs;
  std::vector<int> phases;
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(gs.FindGameArea());
    phases.push_back(St().searchPhase);
    EXPECT_EQ(St().screenKind, kScreenNone);
    EXPECT_EQ(gs.GameOrigin(), (Point{0, 0}));
  }
  EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
  EXPECT_TRUE(gs.HasGameWindow());
  EXPECT_FALSE(gs.IsGameAreaFound());
}

TEST_F(AreaTest, LockFollowsTheAnchorAndDropsOnResize) {
  auto paint = [&](Point anchor) {
    auto pic = Plain(1000, 800);
    PasteTemplate(*pic, 157, anchor);
    return pic;
  };
  const WindowId id = AddGameWindow(paint({200, 150}));
  GameScreen gs;
  ASSERT_EQ(CallsUntilFound(gs, 6), 1);
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 7);
  EXPECT_EQ(St().lockedGameWindow, id);
  // While the template lies inside the 51 x 51 square the origin follows the anchor; one that
  // reaches over its edge is not found there.
  desk_.Find(id)->picture = paint({226, 150});
  EXPECT_FALSE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 7);
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 1);
  ASSERT_TRUE(gs.FindGameArea());
  desk_.Find(id)->picture = paint({210, 134});
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 7);
  EXPECT_EQ(gs.GameOrigin(), (Point{210, 134}));
  // Moving the window keeps the lock.
  desk_.Find(id)->rect = {300, 200, 1300, 1000};
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 7);
  // One pixel wider: the same call searches phase 1 (where the anchor still lies).
  desk_.Find(id)->rect = {300, 200, 1301, 1000};
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 1);
  EXPECT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 7);
  // An anchor that jumps out of the square loses the area; the search restarts at phase 1.
  desk_.Find(id)->picture = paint({280, 125});
  EXPECT_FALSE(gs.FindGameArea());
  EXPECT_FALSE(St().areaLocked);
  EXPECT_EQ(gs.GameOrigin(), (Point{0, 0}));
  EXPECT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 1);
  EXPECT_EQ(gs.GameOrigin(), (Point{280, 125}));
}

TEST_F(AreaTest, HeldMouseButtonPausesTheSearch) {
  auto pic = Plain(1000, 800);
  PasteTemplate(*pic, 157, {200, 150});
  AddGameWindow(std::move(pic));
  GameScreen gs;
  desk_.SetButtonDown(MouseButton::Left, true);
  EXPECT_FALSE(gs.FindGameArea());
  EXPECT_EQ(St().searchPhase, 0);
  EXPECT_EQ(gs.ReadScreenState().signature, kBaseSignature);
  desk_.SetButtonDown(MouseButton::Left, false);
  ASSERT_TRUE(gs.FindGameArea());
  desk_.SetButtonDown(MouseButton::Left, true);
  EXPECT_TRUE(gs.FindGameArea());  // the previous result, without a capture
  EXPECT_EQ(St().searchPhase, 1);
  EXPECT_EQ(St().screenKind, kScreenNone);
}

// The play-again anchor with the parts of its button the kind-2 test looks for.
struct Button {
  bool dark = true;    // >= 50 pixels of RGB(33, 33, 33) in the text
  bool black = false;  // the text in black instead
  int darkPixels = 200;
  bool lowerRim = true;   // >= 10 orange pixels below
  bool upperRim = false;  // ... or above
  int orangePixels = 40;
};

void PaintButton(DibImage& p, Point m, const Button& b) {
  PasteTemplate(p, 998, m);
  if (b.dark || b.black)
    FillRect(p, m.x + 40, m.y - 5, m.x + 100, m.y + 5, b.black ? Rgb(0, 0, 0) : kDark,
             b.darkPixels);
  if (b.lowerRim) FillRect(p, m.x + 21, m.y + 14, m.x + 29, m.y + 26, kOrange, b.orangePixels);
  if (b.upperRim) FillRect(p, m.x + 21, m.y - 21, m.x + 29, m.y - 9, kOrange, b.orangePixels);
}

TEST_F(AreaTest, PlayAgainButtonTest) {
  const Point m{300, 200};
  struct Case {
    const char* what;
    Button button;
    bool passes;
  };
  const Case cases[] = {
      {"dark text, lower rim", {}, true},
      {"black text", {.dark = false, .black = true}, true},
      {"upper rim only", {.lowerRim = false, .upperRim = true}, true},
      {"exactly 50 dark pixels", {.darkPixels = 50}, true},
      {"exactly 10 orange pixels", {.orangePixels = 10}, true},
      {"no text", {.dark = false}, false},
      {"49 dark pixels", {.darkPixels = 49}, false},
      {"no rim", {.lowerRim = false}, false},
      {"9 orange pixels", {.orangePixels = 9}, false},
  };
  // When the test fails, the other anchors are still tried in the same rectangle.
  const std::pair<int, int> fallbacks[] = {
      {157, kScreenTable}, {171, kScreenPlay}, {173, kScreenRank}, {0, kScreenNone}};
  for (const Case& c : cases) {
    for (const auto& [id, kind] : fallbacks) {
      ResetScreenState();
      auto pic = Plain(1000, 800);
      PaintButton(*pic, m, c.button);
      if (id) PasteTemplate(*pic, id, {120, 330});
      const WindowId w = AddGameWindow(std::move(pic));
      GameScreen gs;
      const bool found = gs.FindGameArea();
      const std::string what = std::string(c.what) + " / " + std::to_string(id);
      EXPECT_EQ(St().searchPhase, 1);
      if (c.passes) {
        EXPECT_TRUE(found) << what;
        EXPECT_EQ(St().screenKind, kScreenGameOver) << what;
        EXPECT_EQ(gs.GameOrigin(), m) << what;
        EXPECT_EQ(gs.ReadScreenState().signature[5], 'X') << what;
        EXPECT_EQ(gs.ElementRect(5), (Rect{m.x + 30, m.y - 12, m.x + 152, m.y + 15})) << what;
      } else {
        EXPECT_EQ(found, id != 0) << what;
        EXPECT_EQ(St().screenKind, kind) << what;
        if (id == 0) {
          EXPECT_EQ(St().lastAnchorPoint, m) << what;
        }
      }
      desk_.RemoveWindow(w);
    }
  }
}

TEST_F(AreaTest, LeftThirdBoundary) {
  // A 900-wide window: its left third ends before x = 300. A page drawn at a scale has its
  // third measured in its natural pixels (the window 1800 wide at 2, the page 900), where the
  // anchor is found; in the window's pixels every ending up to x = 600 would lie in it.
  const struct {
    double scale;
    bool smoothed;
    std::int32_t x;
    bool left;
  } cases[] = {
      {1.0, false, 299, true},  {1.0, false, 300, false}, {2.0, false, 280, true},
      {2.0, false, 320, false}, {1.5, true, 280, true},   {1.5, true, 320, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x << " at " << c.scale);
    ResetScreenState();
    auto pic = Plain(900, 800);
    PaintButton(*pic, {c.x, 200}, {});
    if (c.scale != 1.0) pic = marivo::ScalePicture(*pic, c.scale, c.smoothed);
    const WindowId w = AddGameWindow(std::move(pic));
    GameScreen gs;
    ASSERT_GT(CallsUntilFound(gs, 6), 0);
    EXPECT_EQ(St().screenKind, kScreenGameOver);
    EXPECT_EQ(TheCaptureState().page.scale, c.scale);
    EXPECT_EQ(gs.GameOrigin(), (Point{c.x, 200}));
    EXPECT_EQ(St().anchorInLeftThird, c.left);
    desk_.RemoveWindow(w);
  }
}

// Window discovery's lock, confirmed by the located area.
class LockTest : public AreaTest {
 protected:
  WindowId AddLarge(Point at) {
    auto pic = Plain(1000, 800);
    PasteTemplate(*pic, 157, {200, 150});
    return AddGameWindow(std::move(pic), at);
  }
};

TEST_F(LockTest, ConfirmedWindowStaysWhileOthersComeToTheFront) {
  const WindowId b = AddLarge({400, 200});
  const WindowId a = AddLarge({100, 50});
  GameScreen gs;
  ASSERT_TRUE(gs.FindGameArea());  // front-most taken on trust
  EXPECT_EQ(gs.GameWindow(), a);
  EXPECT_EQ(St().lockedGameWindow, kNoWindow);
  ASSERT_TRUE(gs.FindGameArea());  // confirmed
  EXPECT_EQ(St().lockedGameWindow, a);
  desk_.BringToFront(b);
  EXPECT_TRUE(gs.FindGameArea());
  EXPECT_EQ(gs.GameWindow(), a);
  // Minimised: the next call fails once, then the new front-most window is taken.
  desk_.Find(a)->minimised = true;
  EXPECT_FALSE(gs.FindGameArea());
  EXPECT_FALSE(gs.HasGameWindow());
  EXPECT_EQ(St().lockedGameWindow, kNoWindow);
  EXPECT_TRUE(gs.FindGameArea());
  EXPECT_EQ(gs.GameWindow(), b);
  EXPECT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().lockedGameWindow, b);
}

TEST_F(LockTest, ConfirmationTakesTheWindowInFrontAtThatMoment) {
  const WindowId b = AddLarge({400, 200});
  const WindowId a = AddLarge({100, 50});
  GameScreen gs;
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(gs.GameWindow(), a);
  // Before the confirming call the other window comes to the front: it is locked instead.
  desk_.BringToFront(b);
  gs.FindGameArea();
  EXPECT_EQ(St().lockedGameWindow, b);
  EXPECT_EQ(gs.GameWindow(), b);
}

TEST_F(LockTest, ConfirmationFailsWhenTheOriginShowsAnotherWindow) {
  AddLarge({400, 200});
  const WindowId a = AddLarge({100, 50});
  GameScreen gs;
  ASSERT_TRUE(gs.FindGameArea());
  // A small window (no candidate) now covers a's origin point.
  SimWindow cover;
  cover.title = "Note";
  cover.className = "note";
  cover.rect = {250, 150, 350, 250};
  const WindowId c = desk_.AddWindow(std::move(cover));
  EXPECT_FALSE(gs.FindGameArea());
  EXPECT_EQ(St().lockedGameWindow, kNoWindow);
  EXPECT_EQ(gs.GameOrigin(), (Point{0, 0}));
  // The search starts again from the front-most candidate, on trust.
  desk_.RemoveWindow(c);
  EXPECT_GT(CallsUntilFound(gs, 6), 0);
  EXPECT_EQ(gs.GameWindow(), a);
  EXPECT_TRUE(gs.FindGameArea());
  EXPECT_EQ(St().lockedGameWindow, a);
}

TEST_F(LockTest, WindowsNobodySeesAreNeitherTheGameNorInItsWay) {
  const WindowId b = AddLarge({400, 200});
  const WindowId a = AddLarge({100, 50});
  // In front of both: a large frame on another virtual desktop, and an overlay over the whole
  // screen that the mouse goes through (a graphics driver's).
  SimWindow elsewhere;
  elsewhere.title = "Settings";
  elsewhere.className = "ApplicationFrameWindow";
  elsewhere.rect = {0, 0, 1200, 900};
  elsewhere.cloaked = true;
  desk_.AddWindow(std::move(elsewhere));
  SimWindow overlay;
  overlay.title = "Overlay";
  overlay.className = "overlay";
  overlay.rect = {0, 0, 1920, 1080};
  overlay.clickThrough = true;
  desk_.AddWindow(std::move(overlay));
  GameScreen gs;
  ASSERT_TRUE(gs.FindGameArea());
  EXPECT_EQ(gs.GameWindow(), a);
  ASSERT_TRUE(gs.FindGameArea());  // the origin shows a through both
  EXPECT_EQ(St().lockedGameWindow, a);
  EXPECT_TRUE(gs.ReadScreenState().wholeInView);
  // a moved to another virtual desktop: hidden, the lock goes as for a minimised window.
  desk_.Find(a)->cloaked = true;
  EXPECT_FALSE(gs.FindGameArea());
  EXPECT_EQ(St().lockedGameWindow, kNoWindow);
  EXPECT_TRUE(gs.FindGameArea());
  EXPECT_EQ(gs.GameWindow(), b);
}

class ZoomTest : public AreaTest {
 protected:
  std::vector<std::pair<Key, bool>> Keys() {
    std::vector<std::pair<Key, bool>> keys;
    for (const SimInputEvent& e : desk_.InputLog()) {
      if (e.kind == SimInputEvent::KeyDown) keys.emplace_back(e.key, true);
      if (e.kind == SimInputEvent::KeyUp) keys.emplace_back(e.key, false);
    }
    return keys;
  }
  const std::vector<std::pair<Key, bool>> kReset = {
      {Key::Control, true}, {Key::Zero, true}, {Key::Zero, false}, {Key::Control, false}};
};

TEST_F(ZoomTest, BrowserFrameGetsControlZeroOnceAfterThreeSeconds) {
  desk_.SetTick(5000);
  const WindowId w = AddGameWindow(Plain(1000, 800), {0, 0}, "Chromium", "Marivo - Chromium");
  GameScreen gs;
  gs.FindGameArea();
  EXPECT_TRUE(St().zoom.ResetPending());
  desk_.Advance(2999);
  gs.FindGameArea();
  EXPECT_TRUE(Keys().empty());
  desk_.Advance(1);
  gs.FindGameArea();
  EXPECT_EQ(Keys(), kReset);
  for (const SimInputEvent& e : desk_.InputLog()) EXPECT_EQ(e.target, w);
  EXPECT_FALSE(St().zoom.ResetPending());
  // The page is never found in it: no check of the keys sends the reset again, however long
  // the window is searched.
  for (int i = 0; i < 60; ++i, desk_.Advance(500)) gs.FindGameArea();
  EXPECT_EQ(Keys().size(), 4u);
}

// Only a browser's frame gets the keys, and only while it is in front. On Windows the class
// alone does not tell: every Electron program's window has Chromium's, Thunderbird's has
// Firefox's, so the program behind the window must be a browser.
TEST_F(ZoomTest, WaitsForTheForegroundAndNeverGoesToOtherWindows) {
  const struct {
    const char* cls;
    const char* program;
    bool browser;
  } cases[] = {
      {"firefox", "", true},
      {"Google-chrome", "", true},
      {"Navigator.firefox", "", true},
      {"marivo-table", "", false},
      {"XTerm", "", false},
      {"Chrome_WidgetWin_1", "chrome", true},
      {"Chrome_WidgetWin_1", "msedge", true},
      {"Chrome_WidgetWin_1", "brave", true},
      {"Chrome_WidgetWin_1", "code", false},
      {"Chrome_WidgetWin_1", "discord", false},
      {"Chrome_WidgetWin_1", "ms-teams", false},
      {"Chrome_WidgetWin_1", "", false},  // the program not told
      {"MozillaWindowClass", "firefox", true},
      {"MozillaWindowClass", "thunderbird", false},
      {"IEFrame", "iexplore", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " of \"" + c.program + "\"");
    ResetScreenState();
    desk_.ClearInputLog();
    const WindowId w = AddGameWindow(Plain(1000, 800), {0, 0}, c.cls, "Marivo", c.program);
    GameScreen gs;
    gs.FindGameArea();
    EXPECT_EQ(IsBrowserFrame(w), c.browser);
    desk_.SetForeground(kNoWindow);
    desk_.Advance(4000);
    gs.FindGameArea();
    EXPECT_TRUE(Keys().empty());
    desk_.SetForeground(w);
    gs.FindGameArea();
    EXPECT_EQ(Keys(), c.browser ? kReset : decltype(Keys()){});
    desk_.RemoveWindow(w);
  }
}

TEST_F(ZoomTest, EveryNewlyChosenWindowGetsItsOwnReset) {
  const WindowId a = AddGameWindow(Plain(1000, 800), {0, 0}, "Chromium", "A");
  GameScreen gs;
  gs.FindGameArea();
  desk_.Advance(3000);
  gs.FindGameArea();
  EXPECT_EQ(Keys().size(), 4u);
  const WindowId b = AddGameWindow(Plain(1000, 800), {10, 10}, "Chromium", "B");
  gs.FindGameArea();
  EXPECT_EQ(gs.GameWindow(), b);
  EXPECT_TRUE(St().zoom.ResetPending());
  desk_.Advance(3000);
  gs.FindGameArea();
  EXPECT_EQ(Keys().size(), 8u);
  (void)a;
}

}  // namespace
}  // namespace kelvora::reading_test
