// Reading the table's screens on colour-managed screens: a browser converts the page's sRGB
// colours into the monitor's profile (Adobe RGB, Wide Gamut RGB, Display P3; LittleCMS's
// relative colorimetric transform, tests/support/MonitorProfiles.h) and Kelvora learns the map
// back from the anchor it finds. And the map and the search that learns it on their own.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/sim/SimDesktop.h"
#include "screen/Capture.h"
#include "screen/ColourSearch.h"
#include "screen/GameScreen.h"
#include "tests/support/MonitorProfiles.h"
#include "tests/support/TableScreens.h"
#include "tools/inspect/Inspect.h"

namespace kelvora::reading_test {
namespace {

using testing::MonitorProfile;
using testing::TableScreen;

DibImagePtr OnMonitor(const DibImage& page, MonitorProfile profile) {
  std::string error;
  DibImagePtr shown =
      testing::ToMonitorProfile(page, profile, testing::Intent::RelativeColorimetric, &error);
  EXPECT_TRUE(shown) << error;
  return shown;
}

// Wide Gamut RGB leaves sRGB's blue corner outside its gamut and spreads the game's colours
// over fewer levels: a map learned from the table's anchor alone does not hold for the cards,
// the pick spots and some buttons (a course of screens teaches it more, below).
bool ReadWholeAlone(MonitorProfile profile, TableScreen screen) {
  return profile != MonitorProfile::WideGamutRgb ||
         (screen != TableScreen::Hand && screen != TableScreen::PickArea);
}

using Case = std::tuple<MonitorProfile, TableScreen>;
class ColourProfileTest : public ::testing::TestWithParam<Case> {};

TEST_P(ColourProfileTest, ReadsAsOnAnSrgbScreen) {
  const auto [profile, screen] = GetParam();
  const auto& [seed, truth] = testing::SeedShowing(screen);
  ASSERT_NE(seed, 0u) << "no seed shows " << testing::Name(screen);
  const DibImagePtr page = testing::RenderTableScreen(seed);
  const DibImagePtr shown = OnMonitor(*page, profile);
  ASSERT_TRUE(shown);
  const inspect::InspectResult read = inspect::InspectPicture(*shown);
  if (ReadWholeAlone(profile, screen)) {
    EXPECT_EQ(inspect::ToJson(read), truth) << "seed " << seed;
  } else {
    // The game found where it lies, its screen told; the rest in the course test.
    const inspect::InspectResult natural = inspect::InspectPicture(*page);
    EXPECT_EQ(read.kind, natural.kind) << "seed " << seed;
    EXPECT_EQ(read.origin, natural.origin) << "seed " << seed;
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(testing::Name(std::get<0>(info.param))) + "_" +
         testing::Name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ColourProfileTest,
                         ::testing::Combine(::testing::ValuesIn(testing::kMonitorProfiles),
                                            ::testing::ValuesIn(testing::kTableScreens)),
                         CaseName);

// A player's course in one browser window: the title, the lobby, then the table. On an sRGB
// screen no map is learned; on Wide Gamut RGB each anchor found adds its colours to the map,
// and on the table its signature and pick spots read as on an sRGB screen (not every card's
// rank: the cards' colours are not the anchors').
TEST(ColourProfileCourse, AnchorsFoundOnTheWayTeachTheMap) {
  const TableScreen course[] = {TableScreen::Title, TableScreen::Lobby, TableScreen::PickArea,
                                TableScreen::Hand};
  std::map<TableScreen, inspect::InspectResult> truth;
  for (const TableScreen s : course) {
    const std::uint32_t seed = testing::SeedShowing(s).first;
    ASSERT_NE(seed, 0u) << testing::Name(s);
    truth[s] = inspect::InspectPicture(*testing::RenderTableScreen(seed));
  }
  for (const bool managed : {false, true}) {
    SCOPED_TRACE(managed ? "wide gamut rgb" : "srgb");
    SimDesktop desk(1920, 1080);
    ScopedPlatform scoped(desk.AsPlatform());
    ResetScreenState();
    TheCaptureState() = CaptureState{};
    SimWindow w;
    w.title = "Marivo";
    w.className = "marivo-table";
    w.rect = {0, 0, 800, 640};
    w.picture = MakePicture(800, 640);
    const WindowId id = desk.AddWindow(std::move(w));
    desk.SetForeground(id);
    GameScreen screen;
    std::size_t colours = 0;
    for (const TableScreen s : course) {
      SCOPED_TRACE(testing::Name(s));
      const DibImagePtr page = testing::RenderTableScreen(testing::SeedShowing(s).first);
      desk.Find(id)->picture =
          managed ? OnMonitor(*page, MonitorProfile::WideGamutRgb) : MakePicture(800, 640);
      if (!managed) desk.Find(id)->picture->CopyFrom(*page);
      for (int i = 0; i < 7 && !TheScreenState().areaLocked; ++i) screen.FindGameArea();
      const ScreenReading r = screen.ReadScreenState();
      EXPECT_EQ(r.screenKind, truth[s].kind);
      EXPECT_EQ(r.signature, truth[s].signature);
      EXPECT_EQ(r.pickSpots, truth[s].pickSpots);
      EXPECT_EQ(TheScreenState().colours.Active(), managed);
      EXPECT_GE(TheScreenState().colourPairs.size(), colours);  // kept from screen to screen
      colours = TheScreenState().colourPairs.size();
      TheScreenState().areaLocked = false;  // the next screen is sought afresh
    }
    EXPECT_EQ(colours > 7, managed) << "the table's anchor alone has 7 colours";
    ResetScreenState();
    TheCaptureState() = CaptureState{};
  }
}

// A part searched in vain is searched again only when its pixels change: a page that appears
// in the window where another one was swept in vain (the player switched tabs) is found within
// a sweep, wherever it lies.
TEST(ColourProfileCourse, APageAppearingWhereNoneWasIsFoundWithinASweep) {
  const std::uint32_t seed = testing::SeedShowing(TableScreen::Lobby).first;
  ASSERT_NE(seed, 0u);
  const DibImagePtr page = testing::RenderTableScreen(seed);
  const DibImagePtr shown = OnMonitor(*page, MonitorProfile::WideGamutRgb);
  ASSERT_TRUE(shown);
  struct Case {
    const char* name;
    std::int32_t left, top;  // where the page lies in the window
  };
  for (const Case c : {Case{"top left", 0, 0}, Case{"bottom right", 560, 400}}) {
    SCOPED_TRACE(c.name);
    SimDesktop desk(1920, 1080);
    ScopedPlatform scoped(desk.AsPlatform());
    ResetScreenState();
    TheCaptureState() = CaptureState{};
    const std::int32_t w = shown->Width() + 560, h = shown->Height() + 400;
    SimWindow window;
    window.title = "Marivo";
    window.className = "marivo-table";
    window.rect = {0, 0, w, h};
    window.picture = MakePicture(w, h);
    const WindowId id = desk.AddWindow(std::move(window));
    desk.SetForeground(id);
    // The other page: flat.
    DibImage& picture = *desk.Find(id)->picture;
    for (std::int32_t y = 0; y < h; ++y)
      for (std::int32_t x = 0; x < w; ++x) picture.WritePixel(x, y, Rgb(238, 238, 240));
    GameScreen screen;
    for (int i = 0; i < 13; ++i) EXPECT_FALSE(screen.FindGameArea());
    for (std::int32_t y = 0; y < shown->Height(); ++y)
      std::copy_n(shown->TopRow(y), 3 * shown->Width(), picture.TopRow(y + c.top) + 3 * c.left);
    int looks = 0;
    while (looks < 6 && !screen.FindGameArea()) ++looks;
    EXPECT_LT(looks, 6) << "not found in a sweep";
    EXPECT_TRUE(TheScreenState().colours.Active());
    ResetScreenState();
    TheCaptureState() = CaptureState{};
  }
}

// The template colours of every bitmap, the pairs a monitor shows them as.
std::vector<ColourPair> TemplatePairs(MonitorProfile profile) {
  std::vector<std::uint32_t> colours;
  for (int id = 128; id < 1000; ++id)
    if (const DibImagePtr t = LoadTemplateBitmap(id))
      for (std::int32_t y = 0; y < t->Height(); ++y)
        for (std::int32_t x = 0; x < t->Width(); ++x) {
          const std::uint8_t* q = t->TopRow(y) + 3 * x;
          colours.push_back(Rgb(q[2], q[1], q[0]));
        }
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  DibImagePtr strip = MakePicture(static_cast<std::int32_t>(colours.size()), 1);
  for (std::size_t i = 0; i < colours.size(); ++i)
    strip->WritePixel(std::int32_t(i), 0, colours[i]);
  const DibImagePtr shown = OnMonitor(*strip, profile);
  std::vector<ColourPair> pairs;
  if (!shown) return pairs;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const DibQuad q = shown->ReadPixel(std::int32_t(i), 0);
    pairs.push_back({colours[i], Rgb(q.red, q.green, q.blue)});
  }
  return pairs;
}

// The map's form holds what these monitors do: fitted to all the game's colours it takes each
// back within a few levels (Wide Gamut RGB's clipped blues excepted), the identity fitted to
// unchanged colours changes none, and too few colours tell nothing.
TEST(ColourMapFit, TakesAMonitorsColoursBack) {
  const std::pair<MonitorProfile, std::int32_t> cases[] = {{MonitorProfile::AdobeRgb, 10},
                                                           {MonitorProfile::DisplayP3, 8},
                                                           {MonitorProfile::WideGamutRgb, 25}};
  for (const auto& [profile, within] : cases) {
    const std::vector<ColourPair> pairs = TemplatePairs(profile);
    ASSERT_GT(pairs.size(), 100u);
    EXPECT_GT(ColourMap().WorstError(pairs), 50) << testing::Name(profile) << " unmapped";
    const std::optional<ColourMap> map = FitScreenColours(pairs, within);
    ASSERT_TRUE(map) << testing::Name(profile);
    EXPECT_LE(map->WorstError(pairs), within) << testing::Name(profile);
  }
  std::vector<ColourPair> same;
  for (const ColourPair& p : TemplatePairs(MonitorProfile::DisplayP3))
    same.push_back({p.page, p.page});
  const std::optional<ColourMap> identity = ColourMap::Fit(same, ScreenCurve::Srgb);
  ASSERT_TRUE(identity);
  EXPECT_LE(identity->WorstError(same), 1);
  const ColourPair white{0xFFFFFF, 0xFFFFFF}, one{Rgb(200, 30, 30), Rgb(170, 40, 35)};
  EXPECT_FALSE(ColourMap::Fit(std::vector{white, one}, ScreenCurve::Srgb));
}

// The search by pattern finds the table's anchor shown in a monitor's colours where it lies,
// and nothing on a flat page or in a picture of noise.
TEST(AnchorAnyColours, FindsThePatternNotTheColours) {
  const DibImagePtr anchor = LoadTemplateBitmap(157);
  ASSERT_TRUE(anchor);
  DibImagePtr page = MakePicture(120, 90);
  for (std::int32_t y = 0; y < page->Height(); ++y)
    for (std::int32_t x = 0; x < page->Width(); ++x) page->WritePixel(x, y, Rgb(90, 140, 200));
  for (std::int32_t y = 0; y < anchor->Height(); ++y)
    std::copy_n(anchor->TopRow(y), 3 * anchor->Width(), page->TopRow(y + 50) + 3 * 70);
  const Rect all{0, 0, page->Width() - 1, page->Height() - 1};
  const Point centre{70 + anchor->Width() / 2, 50 + anchor->Height() / 2};
  for (const MonitorProfile profile : testing::kMonitorProfiles) {
    const DibImagePtr shown = OnMonitor(*page, profile);
    ASSERT_TRUE(shown);
    const std::optional<ColourMatch> m = FindAnchorAnyColours(*shown, all, kTableAnchors);
    ASSERT_TRUE(m) << testing::Name(profile);
    EXPECT_EQ(m->match, centre) << testing::Name(profile);
    EXPECT_LE(m->map.WorstError(m->pairs), 12) << testing::Name(profile);
  }
  DibImagePtr flat = MakePicture(120, 90), noise = MakePicture(120, 90);
  std::uint32_t seed = 7;
  for (std::int32_t y = 0; y < 90; ++y)
    for (std::int32_t x = 0; x < 120; ++x) {
      seed = seed * 1103515245 + 12345;
      noise->WritePixel(x, y, seed >> 8);
    }
  EXPECT_FALSE(FindAnchorAnyColours(*flat, all, kScaleAnchors));
  EXPECT_FALSE(FindAnchorAnyColours(*noise, all, kScaleAnchors));
  EXPECT_FALSE(FindAnchorAnyColours(*page, {200, 200, 100, 100}, kScaleAnchors));
}

// The search's probes, sixteen places at a time, rule out only places the whole pattern does
// not hold at: on pictures where many places pass them (a page's few flat colours in blocks, as
// a scaled page draws them; the anchor on each monitor at every column of a 16-place block, so
// that it falls in the wide steps and the row's last places) the fast search answers as the
// plain one, which compares the whole pattern everywhere.
TEST(AnchorAnyColours, ProbesRuleOutOnlyWhatThePatternDoes) {
  const DibImagePtr anchor = LoadTemplateBitmap(157);
  ASSERT_TRUE(anchor);
  const std::uint32_t palette[] = {Rgb(90, 140, 200), Rgb(93, 141, 198), Rgb(240, 240, 238),
                                   Rgb(20, 60, 20), Rgb(200, 120, 40)};
  std::uint32_t seed = 11;
  for (const MonitorProfile profile : testing::kMonitorProfiles)
    for (std::int32_t at = 0; at < 18; at += 3) {
      DibImagePtr page = MakePicture(97 + at, 60);
      for (std::int32_t y = 0; y < page->Height(); ++y)
        for (std::int32_t x = 0; x < page->Width(); ++x) {
          if (x % 3 == 0 && y % 3 == 0) seed = seed * 1103515245 + 12345;
          page->WritePixel(x, y, palette[(seed >> 16) % std::size(palette)]);
        }
      const std::int32_t left = 40 + at;
      for (std::int32_t y = 0; y < anchor->Height(); ++y)
        std::copy_n(anchor->TopRow(y), 3 * anchor->Width(), page->TopRow(y + 20) + 3 * left);
      const DibImagePtr shown = OnMonitor(*page, profile);
      ASSERT_TRUE(shown);
      for (const Rect area : {Rect{0, 0, shown->Width() - 1, shown->Height() - 1},
                              Rect{left - at, 15, left + anchor->Width() - 1, 50},
                              Rect{left + 1, 0, shown->Width() - 1, shown->Height() - 1}}) {
        const std::optional<ColourMatch> fast = FindAnchorAnyColours(*shown, area, kScaleAnchors);
        const std::optional<ColourMatch> plain =
            FindAnchorAnyColoursPlain(*shown, area, kScaleAnchors);
        SCOPED_TRACE(std::string(testing::Name(profile)) + " at " + std::to_string(left) +
                     ", area from " + std::to_string(area.left));
        ASSERT_EQ(fast.has_value(), plain.has_value());
        if (!fast) continue;
        EXPECT_EQ(fast->match, plain->match);
        EXPECT_EQ(fast->pairs.size(), plain->pairs.size());
      }
    }
}

// These profiles are matrix-shaper ones: a browser's perceptual intent sends the same colours
// as the relative colorimetric one the cases use.
TEST(MonitorProfiles, PerceptualIsRelativeColorimetricHere) {
  const DibImagePtr page =
      testing::RenderTableScreen(testing::SeedShowing(TableScreen::Hand).first);
  ASSERT_TRUE(page);
  for (const MonitorProfile profile : testing::kMonitorProfiles) {
    const DibImagePtr a =
        testing::ToMonitorProfile(*page, profile, testing::Intent::RelativeColorimetric);
    const DibImagePtr b = testing::ToMonitorProfile(*page, profile, testing::Intent::Perceptual);
    ASSERT_TRUE(a && b);
    for (std::int32_t y = 0; y < a->Height(); ++y)
      ASSERT_TRUE(std::equal(a->TopRow(y), a->TopRow(y) + 3 * a->Width(), b->TopRow(y)))
          << testing::Name(profile) << " row " << y;
  }
}

}  // namespace
}  // namespace kelvora::reading_test
