// The browsers' zoom steps that undo a screen's scale: which browser a window class names, how
// many zoom-out presses bring each scale to the natural size, and a browser on the simulated
// desktop (a table page that follows Control+0 and Control+minus) taken there by the reader
// once per newly chosen window, or read at its scale where no step undoes it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ReadingFixture.h"
#include "screen/BrowserZoom.h"
#include "screen/PageScaleSearch.h"
#include "table/Oracle.h"
#include "tests/support/TableWindow.h"

namespace kelvora::reading_test {
namespace {

TEST(BrowserKindOfClass, NamesTheFamilyOfEachBrowserFrame) {
  const struct {
    const char* windowClass;
    BrowserKind kind;
  } cases[] = {
      {"Chromium", BrowserKind::Chromium},
      {"chromium", BrowserKind::Chromium},
      {"chromium-browser", BrowserKind::Chromium},
      {"Google-chrome", BrowserKind::Chromium},
      {"Chrome_WidgetWin_1", BrowserKind::Chromium},
      {"firefox", BrowserKind::Firefox},
      {"firefox-esr", BrowserKind::Firefox},
      {"Firefox", BrowserKind::Firefox},
      {"Navigator", BrowserKind::Firefox},
      {"MozillaWindowClass", BrowserKind::Firefox},
      {"marivo-table", BrowserKind::Other},
      {"XTerm", BrowserKind::Other},
      {"IEFrame", BrowserKind::Other},
      {"", BrowserKind::Other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BrowserKindOfClass(c.windowClass), c.kind) << '"' << c.windowClass << '"';
}

TEST(ZoomOutPresses, OnlyAStepThatDrawsOnePixelPerPagePixel) {
  const struct {
    BrowserKind browser;
    double scale;
    int presses;
  } cases[] = {
      // The screen scales: 80 % at 125 %, 67 % at 150 % (two thirds: Chromium only, Firefox
      // steps by tenths), 50 % at 200 %; no step undoes 175 %.
      {BrowserKind::Chromium, 1.25, 2},
      {BrowserKind::Chromium, 1.5, 4},
      {BrowserKind::Chromium, 1.75, 0},
      {BrowserKind::Chromium, 2.0, 5},
      {BrowserKind::Firefox, 1.25, 2},
      {BrowserKind::Firefox, 1.5, 0},
      {BrowserKind::Firefox, 1.75, 0},
      {BrowserKind::Firefox, 2.0, 5},
      // Above 200 %: 33 % at 300 % (Chromium only), 40 % at 250 % (Firefox only); no step
      // undoes 225 % or 275 % (nor Firefox's 60 / 27 and 60 / 22 there).
      {BrowserKind::Chromium, 2.25, 0},
      {BrowserKind::Chromium, 2.5, 0},
      {BrowserKind::Chromium, 2.75, 0},
      {BrowserKind::Chromium, 3.0, 6},
      {BrowserKind::Firefox, 2.25, 0},
      {BrowserKind::Firefox, 60.0 / 27, 0},
      {BrowserKind::Firefox, 2.5, 6},
      {BrowserKind::Firefox, 2.75, 0},
      {BrowserKind::Firefox, 60.0 / 22, 0},
      {BrowserKind::Firefox, 3.0, 0},
      // The natural size needs nothing; a scale just off a step is not undone.
      {BrowserKind::Chromium, 1.0, 0},
      {BrowserKind::Firefox, 1.0, 0},
      {BrowserKind::Chromium, 1.1, 0},
      {BrowserKind::Chromium, 2.01, 0},
      // One press from 100 %; the steps each browser alone has.
      {BrowserKind::Chromium, 1.0 / 0.9, 1},
      {BrowserKind::Firefox, 1.0 / 0.9, 1},
      {BrowserKind::Chromium, 4.0 / 3.0, 3},
      {BrowserKind::Firefox, 4.0 / 3.0, 0},
      {BrowserKind::Chromium, 1.0 / 0.6, 0},
      {BrowserKind::Firefox, 1.0 / 0.6, 4},
      {BrowserKind::Chromium, 4.0, 7},
      {BrowserKind::Firefox, 1.0 / 0.3, 7},
      {BrowserKind::Firefox, 5.0, 8},
      // Not a browser whose steps are known.
      {BrowserKind::Other, 2.0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ZoomOutPresses(c.browser, c.scale), c.presses)
        << static_cast<int>(c.browser) << " at " << c.scale;
}

// A browser on the simulated desktop: its page (the reference table) drawn at the screen's
// scale times the zoom, which Control+0 resets and Control+minus steps down through the
// browser's own levels.
struct SimBrowser {
  const char* windowClass;
  std::vector<double> levelsDown;  // below 100 %, highest first
};
const SimBrowser kChromium{"Chromium", {0.9, 0.8, 0.75, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25}};
const SimBrowser kFirefox{"firefox-esr", {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2}};
const SimBrowser kNoBrowser{"marivo-table", {}};

struct ZoomCase {
  const SimBrowser* browser;
  double screenScale;
  bool smoothed;
  int presses;       // Control+minus presses expected after the reset
  double readScale;  // the scale the page is read at in the end
};

// A 4K screen: the page at 200 % zoomed to 110 % is 1892 x 1408 window pixels.
class ZoomFixture : public ::testing::Test {
 protected:
  ZoomFixture() {
    desk_.SetExecutableDir(::testing::TempDir());
    ResetScreenState();
    TheCaptureState().windowCapture.reset();
    SeekScaledPages(true);
  }
  ~ZoomFixture() override {
    SeekScaledPages(seeking_);
    ResetScreenState();
    TheCaptureState().windowCapture.reset();
  }

  const bool seeking_ = SeekingScaledPages();  // as the tests after these expect it

  std::vector<std::pair<Key, bool>> Keys() {
    std::vector<std::pair<Key, bool>> keys;
    for (const SimInputEvent& e : desk_.InputLog()) {
      if (e.kind == SimInputEvent::KeyDown) keys.emplace_back(e.key, true);
      if (e.kind == SimInputEvent::KeyUp) keys.emplace_back(e.key, false);
    }
    return keys;
  }

  // Reads a search tick apart (one sweep of the window is six calls) until the page is read at
  // scale after the first 5 s, for at most 30 s of the desktop's clock; false when it never is.
  // beforeRead_, when set, runs before each read.
  bool ReadUntilAt(GameScreen& gs, double scale, ScreenReading& reading) {
    for (int ticks = 0; ticks < 120; ++ticks, desk_.Advance(250)) {
      if (beforeRead_) beforeRead_();
      reading = gs.ReadScreenState();
      if (gs.IsGameAreaFound() && TheCaptureState().page.scale == scale && desk_.ElapsedMs() > 5000)
        return true;
    }
    return false;
  }

  SimDesktop desk_{3840, 2160};
  ScopedPlatform platform_{desk_.AsPlatform()};
  std::function<void()> beforeRead_;
};

class BrowserZoomTest : public ZoomFixture, public ::testing::WithParamInterface<ZoomCase> {};

// How a browser takes the zoom keys: the first `lost` Control+minus presses never reach it
// (another window took the keyboard as they were sent), and none at all when lostAlways; the
// keys sent in its first lateFor milliseconds reach it lateMs after they were sent, in order
// (a browser busy starting).
struct KeyFaults {
  int lost = 0;
  bool lostAlways = false;
  std::uint32_t lateFor = 0;
  std::uint32_t lateMs = 0;
};

// The page in a browser that follows the zoom keystrokes, at the zoom the player left it
// (110 %: zoomed in one step; any of its levels below 100 % too).
struct ZoomingPage {
  ZoomingPage(SimDesktop& desk, const SimBrowser& browser, double screenScale, bool smoothed,
              KeyFaults faults = {}, double zoom = 1.1)
      : desk_(desk),
        browser_(browser),
        screenScale_(screenScale),
        smoothed_(smoothed),
        zoom_(browser.levelsDown.empty() ? 1.0 : zoom),
        level_(LevelOf(browser, zoom_)),
        faults_(faults),
        lost_(faults.lost),
        start_(desk.TickCount()),
        table(desk, 7, {40, 30, 40 + Px(860), 30 + Px(640)}, {50, 40}, browser.windowClass,
              browser.windowClass, {}, DrawnAt()) {
    desk.Find(table.Id())->onKey = [this](Key key, bool down) {
      const std::uint32_t now = desk_.TickCount();
      if (now - start_ < faults_.lateFor)
        late_.push_back({now + faults_.lateMs, key, down});
      else
        OnKey(key, down);
    };
    desk.SetForeground(table.Id());
  }

  // The browser's window moved to a monitor of another scale: the page is drawn at the zoom it
  // had there times the new scale.
  void MoveToScreen(double screenScale) {
    screenScale_ = screenScale;
    table.SetDrawn(DrawnAt());
  }

  // The late keys whose time has come reach the browser.
  void TakeLateKeys() {
    while (!late_.empty() && static_cast<std::int32_t>(desk_.TickCount() - late_.front().at) >= 0) {
      OnKey(late_.front().key, late_.front().down);
      late_.erase(late_.begin());
    }
  }

 private:
  std::int32_t Px(int natural) const {
    return static_cast<std::int32_t>(std::ceil(natural * screenScale_ * 1.1));
  }
  TableScale DrawnAt() const {
    const double s = screenScale_ * zoom_;
    return TableScale{std::fabs(s - 1.0) < 1e-9 ? 1.0 : s, smoothed_};
  }
  static std::size_t LevelOf(const SimBrowser& browser, double zoom) {
    for (std::size_t i = 0; i < browser.levelsDown.size(); ++i)
      if (std::fabs(browser.levelsDown[i] - zoom) < 1e-9) return i + 1;
    return 0;
  }
  void OnKey(Key key, bool down) {
    if (key == Key::Control) control_ = down;
    if (!control_ || !down || browser_.levelsDown.empty()) return;
    if (key == Key::Zero) {
      zoom_ = 1.0;
      level_ = 0;
    } else if (key == Key::Minus) {
      if (faults_.lostAlways || lost_-- > 0) return;
      if (level_ < browser_.levelsDown.size()) zoom_ = browser_.levelsDown[level_++];
    }
    table.SetDrawn(DrawnAt());
  }

  struct LateKey {
    std::uint32_t at;
    Key key;
    bool down;
  };
  SimDesktop& desk_;
  const SimBrowser& browser_;
  double screenScale_;
  bool smoothed_;
  double zoom_;
  std::size_t level_;  // levels stepped down from 100 %
  bool control_ = false;
  KeyFaults faults_;
  int lost_;
  std::uint32_t start_;
  std::vector<LateKey> late_;

 public:
  TableWindow table;
};

// The keys of a zoom reset, then of presses zoom-out steps.
std::vector<std::pair<Key, bool>> ResetAndSteps(int presses) {
  std::vector<std::pair<Key, bool>> keys = {
      {Key::Control, true}, {Key::Zero, true}, {Key::Zero, false}, {Key::Control, false}};
  for (int i = 0; i < presses; ++i)
    keys.insert(
        keys.end(),
        {{Key::Control, true}, {Key::Minus, true}, {Key::Minus, false}, {Key::Control, false}});
  return keys;
}

TEST_P(BrowserZoomTest, StepsDownOnceWhereAZoomLevelUndoesTheScale) {
  const ZoomCase c = GetParam();
  ZoomingPage page(desk_, *c.browser, c.screenScale, c.smoothed);
  TableWindow& table = page.table;

  GameScreen gs;
  const std::string truth = marivo::SignatureOf(table.Game().GetView());
  ScreenReading reading;
  ASSERT_TRUE(ReadUntilAt(gs, c.readScale, reading)) << "never read at " << c.readScale;
  EXPECT_EQ(reading.signature, truth);

  std::vector<std::pair<Key, bool>> want;
  if (!c.browser->levelsDown.empty()) want = ResetAndSteps(c.presses);
  EXPECT_EQ(Keys(), want);
  // Once per window: reading on sends nothing more, also past the checks of the keys (6 s after
  // them, each retry a redraw later): a page read at a scale no step undoes is settled, and a
  // second Control+0 would undo the zoom the player set.
  for (int i = 0; i < 80; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
  EXPECT_TRUE(gs.IsGameAreaFound());
  EXPECT_EQ(TheCaptureState().page.scale, c.readScale);
  EXPECT_EQ(Keys(), want);
}

std::string CaseName(const ::testing::TestParamInfo<ZoomCase>& info) {
  const ZoomCase& c = info.param;
  std::string name = c.browser->windowClass;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name + "_x" + std::to_string(std::lround(c.screenScale * 100)) +
         (c.smoothed ? "_smoothed" : "_pixelated");
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, BrowserZoomTest,
    ::testing::Values(
        ZoomCase{&kChromium, 1.25, false, 2, 1.0}, ZoomCase{&kChromium, 1.5, true, 4, 1.0},
        ZoomCase{&kChromium, 1.75, true, 0, 1.75}, ZoomCase{&kChromium, 2.0, false, 5, 1.0},
        ZoomCase{&kFirefox, 1.25, true, 2, 1.0}, ZoomCase{&kFirefox, 1.5, false, 0, 1.5},
        ZoomCase{&kFirefox, 2.0, true, 5, 1.0}, ZoomCase{&kChromium, 2.25, false, 0, 2.25},
        ZoomCase{&kChromium, 2.5, true, 0, 2.5}, ZoomCase{&kChromium, 3.0, false, 6, 1.0},
        ZoomCase{&kFirefox, 2.5, false, 6, 1.0}, ZoomCase{&kFirefox, 2.75, true, 0, 2.75},
        ZoomCase{&kFirefox, 3.0, true, 0, 3.0}, ZoomCase{&kNoBrowser, 1.25, false, 0, 1.25}),
    CaseName);

// Zoom-out keys that went to another window (the player clicked one as they were sent) leave
// the page at its scale, or at a zoom between; the reset and the steps are sent again until the
// page is drawn at its natural size, twice at most, and a browser that never takes them is read
// at its scale.
TEST_F(ZoomFixture, StepsAgainWhenTheZoomOutKeysWentElsewhere) {
  const struct {
    int lost;
    bool lostAlways;
    int resets;        // resets and steps sent in all
    double readScale;  // the scale the page is read at in the end
  } cases[] = {
      {5, false, 2, 1.0},   // the whole first burst lost: the page stays at 2
      {3, false, 2, 1.0},   // two steps taken: drawn at 1.6, which no search finds
      {10, false, 3, 1.0},  // lost twice
      {0, true, 3, 2.0},    // a browser that never takes them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.lost << " presses lost" << (c.lostAlways ? ", all" : ""));
    ResetScreenState();
    TheCaptureState().windowCapture.reset();
    desk_.ClearInputLog();
    {
      ZoomingPage page(desk_, kChromium, 2.0, false, {c.lost, c.lostAlways});
      GameScreen gs;
      ScreenReading reading;
      for (int i = 0; i < 160 && Keys().size() < 24u * c.resets; ++i, desk_.Advance(250))
        reading = gs.ReadScreenState();
      // The page the last presses took to its natural size is found there within a sweep of
      // the window (six reads), not first sought for a sweep at the scale it had.
      int reads = 0;
      while (reads < 12 && !(gs.IsGameAreaFound() && TheCaptureState().page.scale == 1.0)) {
        reading = gs.ReadScreenState();
        ++reads;
        desk_.Advance(250);
      }
      if (c.readScale == 1.0) {
        EXPECT_LE(reads, 6);
      }
      ASSERT_TRUE(ReadUntilAt(gs, c.readScale, reading)) << "never read at " << c.readScale;
      EXPECT_EQ(reading.signature, marivo::SignatureOf(page.table.Game().GetView()));
      // Nothing more once the page is found at its natural size, or the retries are spent.
      for (int i = 0; i < 60; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
      EXPECT_EQ(TheCaptureState().page.scale, c.readScale);
      std::vector<std::pair<Key, bool>> want;
      for (int i = 0; i < c.resets; ++i) {
        const auto keys = ResetAndSteps(5);
        want.insert(want.end(), keys.begin(), keys.end());
      }
      EXPECT_EQ(Keys(), want);
    }
  }
}

// A browser busy starting takes every key late, in order, for its first 20 s.
// - 1.5 s late: the page, left at 80 % on a screen at 150 % (drawn at 1.2), is still drawn so
//   when its scale is measured a second after the reset, and no step undoes 1.2; a page drawn at
//   1.2 after the reset has not taken it. The reset and the steps are sent again, measured after
//   a longer wait each time, and the page is read at its natural size.
// - 3.5 s late: the reset redraws the page at 2 after 3.5 s, the presses sent then take it to
//   its natural size 3.5 s later, after the reset's 6 s but well within the presses' own: they
//   took, and nothing is sent again.
TEST_F(ZoomFixture, StepsAgainWhenTheBrowserTookTheKeysLate) {
  const struct {
    double screenScale, zoom;
    std::uint32_t lateMs;
    int presses;  // of the last steps sent
    bool again;   // whether the reset and the steps are sent again
  } cases[] = {
      {1.5, 0.8, 2500, 4, true},
      {2.0, 1.1, 3500, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.screenScale << " at " << c.zoom << ", keys " << c.lateMs << " ms late");
    ResetScreenState();
    TheCaptureState().windowCapture.reset();
    desk_.ClearInputLog();
    ZoomingPage page(desk_, kChromium, c.screenScale, false, {.lateFor = 20000, .lateMs = c.lateMs},
                     c.zoom);
    beforeRead_ = [&] { page.TakeLateKeys(); };
    GameScreen gs;
    ScreenReading reading;
    ASSERT_TRUE(ReadUntilAt(gs, 1.0, reading)) << "never read at its natural size";
    for (int i = 0; i < 80; ++i, desk_.Advance(250)) {
      page.TakeLateKeys();
      reading = gs.ReadScreenState();
    }
    beforeRead_ = nullptr;
    EXPECT_TRUE(gs.IsGameAreaFound());
    EXPECT_EQ(TheCaptureState().page.scale, 1.0);
    EXPECT_EQ(reading.signature, marivo::SignatureOf(page.table.Game().GetView()));
    // The last keys sent: a reset and the steps from 100 %.
    const std::vector<std::pair<Key, bool>> keys = Keys(), last = ResetAndSteps(c.presses);
    ASSERT_GE(keys.size(), last.size());
    EXPECT_TRUE(std::equal(last.begin(), last.end(), keys.end() - last.size()));
    EXPECT_EQ(keys.size() > last.size(), c.again);
  }
}

// Steps that take a while to reach the browser: the looks in between still see the page at the
// scale before them, and none of them is read (a move played from one would be clicked on the
// page redrawn at its natural size, where its target no longer is).
TEST_F(ZoomFixture, NothingIsReadFromThePageBeforeTheStepsTook) {
  ZoomingPage page(desk_, kChromium, 1.25, false, {.lateFor = 20000, .lateMs = 700}, 1.0);
  GameScreen gs;
  bool stepsSent = false, natural = false;
  for (int i = 0; i < 60 && !natural; ++i, desk_.Advance(250)) {
    page.TakeLateKeys();
    gs.ReadScreenState();
    const bool found = gs.IsGameAreaFound();
    if (stepsSent && found) {
      ASSERT_EQ(TheCaptureState().page.scale, 1.0)
          << "read at the old scale " << desk_.ElapsedMs() << " ms in, after the steps were sent";
      natural = true;
    }
    stepsSent = Keys() == ResetAndSteps(2);
  }
  EXPECT_TRUE(natural) << "never read at its natural size after the steps";
}

// A browser closed and started again can be given the window id the last one had; it is a new
// window all the same, its zoom reset and stepped down anew, with retries of its own: when the
// reader saw it gone, and when the new one came before the next read, told apart by the process
// that made it.
TEST_F(ZoomFixture, ABrowserStartedAgainUnderTheSameIdIsANewWindow) {
  const struct {
    const char* name;
    int readsWhileGone;
    std::uint32_t firstProcess, secondProcess;
    KeyFaults first, second;
    int firstResets, secondResets;  // resets and steps sent to each
  } cases[] = {
      {"seen gone, processes not told", 4, 0, 0, {}, {}, 1, 1},
      {"replaced between two reads", 0, 4101, 4102, {}, {}, 1, 1},
      // The first never took a press and used up its retries; the second loses its first
      // presses and is stepped down on its first retry.
      {"after one that used up its retries", 4, 0, 0, {.lostAlways = true}, {.lost = 5}, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreenState();
    TheCaptureState().windowCapture.reset();
    desk_.ClearInputLog();
    GameScreen gs;
    ScreenReading reading;
    // Reads until resets resets and steps have been sent in all, then until the page is read at
    // scale.
    const auto readUntil = [&](int resets, double scale) {
      for (int i = 0; i < 160 && Keys().size() < 24u * resets; ++i, desk_.Advance(250))
        reading = gs.ReadScreenState();
      return ReadUntilAt(gs, scale, reading);
    };
    WindowId id = kNoWindow;
    {
      ZoomingPage page(desk_, kChromium, 2.0, false, c.first);
      id = page.table.Id();
      desk_.Find(id)->process = c.firstProcess;
      ASSERT_TRUE(readUntil(c.firstResets, c.first.lostAlways ? 2.0 : 1.0));
    }
    for (int i = 0; i < c.readsWhileGone; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
    if (c.readsWhileGone > 0) {
      EXPECT_FALSE(gs.IsGameAreaFound());
    }
    desk_.SetNextId(id);
    ZoomingPage again(desk_, kChromium, 2.0, false, c.second);  // at 110 %, as the player left it
    ASSERT_EQ(again.table.Id(), id);
    desk_.Find(id)->process = c.secondProcess;
    ASSERT_TRUE(readUntil(c.firstResets + c.secondResets, 1.0))
        << "the page was never stepped down again";
    EXPECT_EQ(reading.signature, marivo::SignatureOf(again.table.Game().GetView()));
    std::vector<std::pair<Key, bool>> want;
    for (int i = 0; i < c.firstResets + c.secondResets; ++i) {
      const auto keys = ResetAndSteps(5);
      want.insert(want.end(), keys.begin(), keys.end());
    }
    EXPECT_EQ(Keys(), want);
  }
}

// A browser minimised and restored is the same window: its page, stepped down once, is found
// again at its natural size, and no reset or step is sent again.
TEST_F(ZoomFixture, ABrowserMinimisedAndRestoredKeepsItsZoom) {
  ZoomingPage page(desk_, kChromium, 2.0, false);
  GameScreen gs;
  ScreenReading reading;
  ASSERT_TRUE(ReadUntilAt(gs, 1.0, reading));
  desk_.Find(page.table.Id())->minimised = true;
  for (int i = 0; i < 8; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
  EXPECT_FALSE(gs.IsGameAreaFound());
  desk_.Find(page.table.Id())->minimised = false;
  desk_.SetForeground(page.table.Id());
  for (int i = 0; i < 60; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
  EXPECT_TRUE(gs.IsGameAreaFound());
  EXPECT_EQ(TheCaptureState().page.scale, 1.0);
  EXPECT_EQ(reading.signature, marivo::SignatureOf(page.table.Game().GetView()));
  EXPECT_EQ(Keys(), ResetAndSteps(5));
}

// A page whose scale changes in the same window is found again: moved from a monitor at 150 %
// (stepped down to 67 %) to one at 100 %, the page drawn at 0.67 is found nowhere, and the
// reset alone brings it back; moved from one at 100 % to one at 200 %, the page found at 2 gets
// the reset and the steps for its new scale.
TEST_F(ZoomFixture, APageWhoseScaleChangesInTheSameWindowIsFoundAgain) {
  const struct {
    const char* name;
    double from, to;
    int pressesFrom, pressesTo;
  } cases[] = {
      {"moved from 150 % to 100 %", 1.5, 1.0, 4, 0},
      {"moved from 100 % to 200 %", 1.0, 2.0, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreenState();
    TheCaptureState().windowCapture.reset();
    desk_.ClearInputLog();
    ZoomingPage page(desk_, kChromium, c.from, false);
    GameScreen gs;
    ScreenReading reading;
    ASSERT_TRUE(ReadUntilAt(gs, 1.0, reading));
    for (int i = 0; i < 40; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
    EXPECT_EQ(Keys(), ResetAndSteps(c.pressesFrom));
    page.MoveToScreen(c.to);
    desk_.Advance(250);
    ASSERT_TRUE(ReadUntilAt(gs, 1.0, reading)) << "never found again at its natural size";
    EXPECT_EQ(reading.signature, marivo::SignatureOf(page.table.Game().GetView()));
    // Settled again: nothing more.
    for (int i = 0; i < 80; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
    EXPECT_TRUE(gs.IsGameAreaFound());
    EXPECT_EQ(TheCaptureState().page.scale, 1.0);
    std::vector<std::pair<Key, bool>> want = ResetAndSteps(c.pressesFrom);
    const auto again = ResetAndSteps(c.pressesTo);
    want.insert(want.end(), again.begin(), again.end());
    EXPECT_EQ(Keys(), want);
  }
}

// A page read at a scale no step undoes is found again at that scale within one sweep of the
// window when its screen changes, also where the new screen's anchor lies across the window's
// middle row: the search's centre band is as many natural pixels tall at the page's scale as
// at the natural size (at 2.5 the lobby's anchor, 27 natural pixels tall, is 68 window pixels,
// and a band 61 window pixels tall held it nowhere: the demo's lobby at 2.5 was never found).
TEST_F(ZoomFixture, AChangedScreenIsFoundAgainAtItsScaleWhereverItsAnchorLies) {
  constexpr double kScale = 2.5;
  const Point offset{50, 10};
  // Where the lobby's anchor lies in the window at the natural size.
  std::int32_t lobbyTop = 0;
  {
    TableWindow natural(desk_, 7, {40, 30, 940, 730}, offset);
    natural.Game().Click(natural.Game().CorrectClickPoints().front(), 0);
    GameScreen gs;
    ScreenReading reading;
    for (int i = 0; i < 6 && reading.screenKind != kScreenRank; ++i) reading = gs.ReadScreenState();
    ASSERT_EQ(reading.screenKind, kScreenRank);
    lobbyTop = reading.origin.y;
  }
  ResetScreenState();
  TheCaptureState().windowCapture.reset();
  // The window as tall as puts its middle row 6 rows into the lobby's anchor, and wide enough
  // to keep the anchor out of the vertical centre band.
  const auto height = static_cast<std::int32_t>(2 * std::lround((lobbyTop + 6) * kScale));
  ASSERT_LE(30 + height, 2160) << "taller than the screen";
  TableWindow table(desk_, 7, {40, 30, 40 + static_cast<std::int32_t>(1000 * kScale), 30 + height},
                    offset, "Marivo", "marivo-table", {}, TableScale{kScale, true});
  GameScreen gs;
  ScreenReading reading;
  ASSERT_TRUE(ReadUntilAt(gs, kScale, reading));
  ASSERT_EQ(reading.screenKind, kScreenPlay);
  table.Game().Click(table.Game().CorrectClickPoints().front(), desk_.TickCount());
  // The locked look that misses it, then one sweep.
  int reads = 0;
  for (; reads < 7 && !(gs.IsGameAreaFound() && reading.screenKind == kScreenRank);
       ++reads, desk_.Advance(250))
    reading = gs.ReadScreenState();
  EXPECT_EQ(reading.screenKind, kScreenRank) << "the lobby not found in " << reads << " looks";
  EXPECT_EQ(TheCaptureState().page.scale, kScale);
  EXPECT_EQ(reading.signature, marivo::SignatureOf(table.Game().GetView()));
}

}  // namespace
}  // namespace kelvora::reading_test
