// The display panel's rules and the skin's slot geometry, without a display.
#include "ui/DisplayModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ScreenScale.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

std::string Signature(std::initializer_list<int> visible) {
  std::string s(20, '.');
  for (int i : visible) s[i] = 'X';
  return s;
}

TEST(SlotRects, FollowTheClientSize) {
  const SlotRects expanded = ComputeSlotRects(227, 328);
  const SlotRects want{{{9, 309, 152, 326},
                        {168, 309, 227, 324},
                        {18, 190, 120, 203},
                        {112, 190, 222, 203},
                        {9, 203, 111, 218},
                        {112, 203, 222, 218}}};
  EXPECT_EQ(expanded, want);
  // Collapsed: the status line and the clock stay on the bottom line; the statistics leave.
  const SlotRects collapsed = ComputeSlotRects(227, 96);
  EXPECT_EQ(collapsed[0], (Rect{9, 77, 152, 94}));
  EXPECT_EQ(collapsed[1], (Rect{168, 77, 227, 92}));
  for (int slot = 2; slot < 6; ++slot) EXPECT_LT(collapsed[slot].bottom, 0) << slot;
}

// X reports the pointer in device pixels; under a GDK scale the toolkit's screen pixels are that
// many device pixels each, a partial one belonging to the toolkit pixel it starts in.
TEST(DeviceToToolkit, DividesByTheScaleRoundingDown) {
  const struct Case {
    Point device;
    int scale;
    Point toolkit;
  } cases[] = {
      {{1000, 601}, 1, {1000, 601}}, {{1000, 601}, 0, {1000, 601}},  // no scale: as given
      {{1000, 600}, 2, {500, 300}},  {{1001, 601}, 2, {500, 300}},   // the second device pixel
      {{999, 599}, 2, {499, 299}},   {{0, 1}, 2, {0, 0}},
      {{-1, -2}, 2, {-1, -1}},       {{-3, 5}, 2, {-2, 2}},  // left of or above the first screen
      {{1919, 1079}, 3, {639, 359}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.device.x << "," << c.device.y << " at " << c.scale);
    EXPECT_EQ(DeviceToToolkit(c.device, c.scale), c.toolkit);
  }
}

TEST(DisplayModel, ElementPositionsOfFiveToThirteenAreDistinct) {
  for (int a = 5; a <= 13; ++a)
    for (int b = a + 1; b <= 13; ++b)
      EXPECT_NE(ElementPosition(a), ElementPosition(b)) << a << " " << b;
}

struct HintCase {
  const char* name;
  Rect pick;
  std::vector<std::int32_t> actions;
  Point target;
  Point marker;
};

TEST(DisplayModel, HintMarkerPlaces) {
  const Rect big{100, 200, 519, 519};    // 420 x 320: drawn at half size
  const Rect small{100, 200, 199, 249};  // 100 x 50: drawn 1:1
  const HintCase cases[] = {
      {"pick spot at the area's corner", big, {19}, {100, 200}, {1, 6}},
      {"pick spot halfway, scaled", big, {19}, {310, 360}, {106, 86}},
      {"pick spot in a small area", small, {19}, {150, 225}, {51, 31}},
      {"no decision", big, {19}, {-1, -1}, kNoMarker},
      {"no pick area", Rect{0, 0, -1, -1}, {19}, {5, 5}, kNoMarker},
      {"a button", big, {7}, {-1, -1}, {62, 60}},
      {"power-up 12 has a place of its own", big, {12}, {-1, -1}, {61, 61}},
      {"only the first code counts", big, {3, 19}, {310, 360}, {60, 80}},
      {"empty list", big, {}, {310, 360}, kNoMarker},
  };
  for (const HintCase& c : cases) {
    DisplayModel model;
    model.SetPickRect(c.pick);
    model.ShowHint(c.actions, c.target);
    EXPECT_EQ(model.HintMarker(), c.marker) << c.name;
  }
}

TEST(DisplayModel, PickAreaIsDrawnAtMostAt210By160) {
  DisplayModel model;
  model.SetSignature(Signature({17}));
  model.SetPickRect({100, 200, 519, 519});
  DisplayPaint paint = model.Paint(true);
  EXPECT_TRUE(paint.pickArea);
  EXPECT_EQ(paint.pickWidth, 210);
  EXPECT_EQ(paint.pickHeight, 160);
  model.SetPickRect({0, 0, 99, 49});
  paint = model.Paint(true);
  EXPECT_EQ(paint.pickWidth, 100);
  EXPECT_EQ(paint.pickHeight, 50);
}

struct ChoiceCase {
  const char* name;
  std::string signature;
  std::vector<std::int32_t> hint;
  int element;  // -1: the pick area
};

TEST(DisplayModel, WhichPictureAPaintShows) {
  const ChoiceCase cases[] = {
      {"end of a game wins over the hint", Signature({5, 7}), {7}, 5},
      {"the first of 0..5", Signature({2, 0, 4}), {}, 0},
      {"the hinted button among several", Signature({7, 9}), {9}, 9},
      {"power-up 12 beside 11", Signature({11, 12}), {12}, 12},
      {"a visible button that is not hinted", Signature({8}), {7}, -1},
      {"the pick area", Signature({17}), {19}, -1},
  };
  for (const ChoiceCase& c : cases) {
    DisplayModel model;
    model.SetPickRect({0, 0, 99, 99});
    model.SetSignature(c.signature);
    model.ShowHint(c.hint, {10, 10});
    const DisplayPaint paint = model.Paint(true);
    EXPECT_EQ(paint.element, c.element) << c.name;
    EXPECT_EQ(paint.pickArea, c.element < 0) << c.name;
  }
}

std::string MarkerPattern(DisplayModel& model, bool alwaysHint, int paints) {
  std::string drawn;
  for (int i = 0; i < paints; ++i) drawn += model.Paint(alwaysHint).marker ? '1' : '0';
  return drawn;
}

TEST(DisplayModel, MarkerBlinksAndGoesAfterItsPaints) {
  DisplayModel model;
  model.SetSignature(Signature({17}));
  model.ShowHint({7}, {-1, -1});
  EXPECT_EQ(MarkerPattern(model, true, 10), "1010101000");
  EXPECT_EQ(model.HintMarker(), kNoMarker);

  // AlwaysHint off: the first paint shows it, the next does not.
  DisplayModel once;
  once.SetSignature(Signature({17}));
  once.ShowHint({7}, {-1, -1});
  EXPECT_EQ(MarkerPattern(once, false, 3), "100");
}

TEST(DisplayModel, SameHintKeepsTheBlinkANewOneShowsAtOnce) {
  DisplayModel model;
  model.SetSignature(Signature({17}));
  model.ShowHint({7}, {-1, -1});
  EXPECT_EQ(MarkerPattern(model, true, 1), "1");
  model.ShowHint({7}, {-1, -1});  // the standing hint again: the phase runs on
  EXPECT_EQ(MarkerPattern(model, true, 2), "01");
  model.ShowHint({9}, {-1, -1});  // a new place: drawn at the next paint
  EXPECT_EQ(MarkerPattern(model, true, 2), "10");
}

// Show Hint with AlwaysHint off: the next paint draws the marker whatever paints (and so
// whichever blink phase) came since the last hint, at the same place or a new one.
TEST(DisplayModel, ShowHintWithoutAlwaysHintIsDrawnAtTheNextPaint) {
  const struct Case {
    int paintsBefore;
    std::int32_t again;  // the second hint's button
  } cases[] = {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {5, 7}, {1, 9}, {2, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paintsBefore << " paints, then " << c.again);
    DisplayModel model;
    model.SetSignature(Signature({17}));
    model.ShowHint({7}, {-1, -1});
    MarkerPattern(model, false, c.paintsBefore);
    model.ShowHint({c.again}, {-1, -1});
    EXPECT_EQ(MarkerPattern(model, false, 2), "10");
  }
}

TEST(DisplayModel, EmptySignatureShowsOnlyTheBackground) {
  DisplayModel model;
  model.ShowHint({7}, {-1, -1});
  EXPECT_EQ(model.Paint(true), DisplayPaint{});
  EXPECT_EQ(model.PaintCount(), 0);
  EXPECT_EQ(model.HintMarker(), (Point{62, 60}));
}

// The panel asks for a paint only where the next one differs from the last: NextPaint must
// tell what Paint then draws, through the blink and the marker's end, without moving anything.
TEST(DisplayModel, NextPaintForetellsThePaint) {
  for (const bool alwaysHint : {true, false}) {
    DisplayModel model;
    model.SetPickRect({0, 0, 99, 99});
    model.SetSignature(Signature({17}));
    model.ShowHint({19}, {50, 50});
    for (int i = 0; i < 10; ++i) {
      const DisplayPaint next = model.NextPaint(alwaysHint);
      EXPECT_EQ(model.NextPaint(alwaysHint), next);
      EXPECT_EQ(model.Paint(alwaysHint), next) << "paint " << i << " alwaysHint " << alwaysHint;
    }
  }
}

// A marker's paints run its blink even when one looks like the last (the marker's dark phase
// after a picture without it): they stay due until the marker is gone.
TEST(DisplayModel, AMarkerIsPendingUntilItsLastPaint) {
  DisplayModel model;
  model.ShowHint({7}, {-1, -1});
  EXPECT_FALSE(model.MarkerPending()) << "no signature: nothing is painted, nothing waits";
  model.SetSignature(Signature({17}));
  EXPECT_TRUE(model.MarkerPending());
  std::string pending;
  for (int i = 0; i < 9; ++i) {
    model.Paint(true);
    pending += model.MarkerPending() ? '1' : '0';
  }
  EXPECT_EQ(pending, "111111000");
  model.ShowHint({}, {-1, -1});
  EXPECT_FALSE(model.MarkerPending());
}

TEST(DisplayModel, ChangedAreaOfTwoPaints) {
  const DisplayPaint pick{.pickArea = true, .pickWidth = 210, .pickHeight = 160};
  const auto marked = [](DisplayPaint p, Point centre) {
    p.marker = true;
    p.markerCentre = centre;
    return p;
  };
  const DisplayPaint button{.element = 7};
  const struct Case {
    const char* name;
    DisplayPaint shown, next;
    Rect area;
  } cases[] = {
      {"the same picture", pick, pick, {}},
      {"the same with its marker", marked(pick, {50, 40}), marked(pick, {50, 40}), {}},
      {"the marker blinks off", marked(pick, {50, 40}), pick, {38, 28, 61, 51}},
      {"the marker blinks on", button, marked(button, {62, 60}), {50, 48, 73, 71}},
      {"the marker moves", marked(pick, {50, 40}), marked(pick, {60, 40}), {38, 28, 71, 51}},
      {"a marker at the corner, clipped", pick, marked(pick, {1, 6}), {0, 0, 12, 17}},
      {"another picture", pick, button, {0, 0, 212, 177}},
      {"the pick area drawn smaller",
       pick,
       {.pickArea = true, .pickWidth = 100, .pickHeight = 50},
       {0, 0, 212, 177}},
      {"the background only", pick, DisplayPaint{}, {0, 0, 212, 177}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChangedArea(c.shown, c.next, 212, 177), c.area) << c.name;
}

}  // namespace
}  // namespace kelvora
