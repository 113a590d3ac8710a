// The browsers' zoom steps that undo a screen's scale: which browser a window class names, how
// many zoom-out presses bring each scale to the natural size, and a browser on the simulated
// desktop (a table page that follows Control+0 and Control+minus) taken there by the reader
// once per newly chosen window, or read at its scale where no step undoes it.
#include <cmath>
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
      {BrowserKind::Chromium, 3.0, 6},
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
class BrowserZoomTest : public ::testing::TestWithParam<ZoomCase> {
 protected:
  BrowserZoomTest() {
    desk_.SetExecutableDir(::testing::TempDir());
    ResetScreenState();
    TheCaptureState().windowCapture.reset();
    SeekScaledPages(true);
  }
  ~BrowserZoomTest() override {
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

  SimDesktop desk_{3840, 2160};
  ScopedPlatform platform_{desk_.AsPlatform()};
};

TEST_P(BrowserZoomTest, StepsDownOnceWhereAZoomLevelUndoesTheScale) {
  const ZoomCase c = GetParam();
  // A browser's page as the player left it, zoomed in one step (110 %).
  double zoom = c.browser->levelsDown.empty() ? 1.0 : 1.1;
  std::size_t level = 0;  // levels stepped down from 100 %
  const auto drawnAt = [&] {
    const double s = c.screenScale * zoom;
    return TableScale{std::fabs(s - 1.0) < 1e-9 ? 1.0 : s, c.smoothed};
  };
  const auto px = [&](int natural) {
    return static_cast<std::int32_t>(std::ceil(natural * c.screenScale * 1.1));
  };
  TableWindow table(desk_, 7, {40, 30, 40 + px(860), 30 + px(640)}, {50, 40},
                    c.browser->windowClass, c.browser->windowClass, {}, drawnAt());
  bool control = false;
  desk_.Find(table.Id())->onKey = [&](Key key, bool down) {
    if (key == Key::Control) control = down;
    if (!control || !down || c.browser->levelsDown.empty()) return;
    if (key == Key::Zero) {
      zoom = 1.0;
      level = 0;
    } else if (key == Key::Minus && level < c.browser->levelsDown.size()) {
      zoom = c.browser->levelsDown[level++];
    }
    table.SetDrawn(drawnAt());
  };
  desk_.SetForeground(table.Id());

  GameScreen gs;
  const std::string truth = marivo::SignatureOf(table.Game().GetView());
  // Reads a search tick apart (one sweep of the window is six calls) until the page is read at
  // the scale expected, for at most 30 s of the desktop's clock.
  ScreenReading reading;
  int ticks = 0;
  for (; ticks < 120; ++ticks, desk_.Advance(250)) {
    reading = gs.ReadScreenState();
    if (gs.IsGameAreaFound() && TheCaptureState().page.scale == c.readScale &&
        desk_.ElapsedMs() > 5000)
      break;
  }
  ASSERT_LT(ticks, 120) << "never read at " << c.readScale;
  EXPECT_EQ(reading.signature, truth);

  std::vector<std::pair<Key, bool>> want;
  if (!c.browser->levelsDown.empty())
    want = {{Key::Control, true}, {Key::Zero, true}, {Key::Zero, false}, {Key::Control, false}};
  for (int i = 0; i < c.presses; ++i)
    want.insert(
        want.end(),
        {{Key::Control, true}, {Key::Minus, true}, {Key::Minus, false}, {Key::Control, false}});
  EXPECT_EQ(Keys(), want);
  // Once per window: reading on sends nothing more.
  for (int i = 0; i < 12; ++i, desk_.Advance(250)) reading = gs.ReadScreenState();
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

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserZoomTest,
                         ::testing::Values(ZoomCase{&kChromium, 1.25, false, 2, 1.0},
                                           ZoomCase{&kChromium, 1.5, true, 4, 1.0},
                                           ZoomCase{&kChromium, 1.75, true, 0, 1.75},
                                           ZoomCase{&kChromium, 2.0, false, 5, 1.0},
                                           ZoomCase{&kFirefox, 1.25, true, 2, 1.0},
                                           ZoomCase{&kFirefox, 1.5, false, 0, 1.5},
                                           ZoomCase{&kFirefox, 2.0, true, 5, 1.0},
                                           ZoomCase{&kNoBrowser, 1.25, false, 0, 1.25}),
                         CaseName);

}  // namespace
}  // namespace kelvora::reading_test
