// The screen-state signature: one look at the game turned into 20 'X'/'.' characters, with the
// hand, the pick spots, the element pictures and the rank badge as side products.
#include <algorithm>

#include "platform/Desktop.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"

namespace kelvora {

namespace {

// Turns one look at the game into the 20-character signature and the reading built around it.
// ReadScreenState needs FindGameArea first, since the screen kind it finds decides which detectors
// ReadCapturedScreen runs. A detector returns its signature character, may move its rectangle in
// elementRects_ onto the match, and reports the area it searched to Looked. The union of those
// areas is tested for visibility only after the reading is done. Results pass through the
// process-wide ScreenState, from which MakeReading copies them out, so hand, pick spots and
// pictures can outlast the look that found them.
constexpr std::int32_t kToleranceElement = 25;
constexpr int kPickTemplate = 193;

// How a detector moves its element's rectangle onto the match (mx, my).
struct Move {
  // When false, a match leaves the rectangle as the area that was searched, and the four offsets
  // are ignored.
  bool moves;
  std::int32_t left, top, right, bottom;
};

struct Detector {
  // Only the first count entries are searched; the rest are zero filling.
  int ids[3];
  int count;
  Move move;
};

// Templates of each element, in search order (elements 5, 14, 15 and 19 have none here).
const Detector& DetectorOf(int element) {
  // Rows are indexed by element number, so an element without templates still needs its empty row
  // to keep the later ones in place.
  static const Detector kDetectors[kElementCount] = {
      {{172, 175}, 2, {}},                           // 0
      {{195}, 1, {}},                                // 1
      {{187, 188}, 2, {true, -20, -2, 20, 24}},      // 2
      {{183, 184}, 2, {}},                           // 3
      {{173, 174, 176}, 3, {true, -5, -9, 78, 11}},  // 4
      {{}, 0, {}},                                   // 5
      {{177, 178}, 2, {}},                           // 6
      {{179, 180}, 2, {}},                           // 7
      {{181, 182}, 2, {}},                           // 8
      {{185, 186}, 2, {}},                           // 9
      {{189, 190}, 2, {}},                           // 10
      {{196}, 1, {true, -13, -12, 15, 15}},          // 11
      {{197}, 1, {true, -13, -12, 15, 16}},          // 12
      {{198, 199}, 2, {true, -15, -11, 15, 16}},     // 13
      {{}, 0, {}},                                   // 14
      {{}, 0, {}},                                   // 15
      {{191}, 1, {}},                                // 16
      {{192}, 1, {}},                                // 17
      {{194}, 1, {}},                                // 18
      {{}, 0, {}},                                   // 19
  };
  return kDetectors[element];
}

// Elements 1 and 2 are left out because which of them is searched depends on the result for 18,
// known only after this list has run.
constexpr int kTableOrder[] = {11, 12, 13, 6, 7, 8, 3, 9, 10, 16, 17, 18};

}  // namespace

// Grows looked_ to the smallest rectangle holding everything read so far. After {10, 10, 20, 20}
// and {30, 5, 40, 15} it is {10, 5, 40, 20}, so the gap between two areas counts as read too.
void GameScreen::Looked(const Rect& r) {
  if (!lookedAny_) {
    looked_ = r;
    lookedAny_ = true;
    return;
  }
  looked_ = {std::min(looked_.left, r.left), std::min(looked_.top, r.top),
             std::max(looked_.right, r.right), std::max(looked_.bottom, r.bottom)};
}

char GameScreen::DetectElement(int element) {
  const Detector& d = DetectorOf(element);
  Rect& rect = elementRects_[static_cast<std::size_t>(element)];
  // Recorded before the search, because a match may overwrite rect. An area where nothing is found
  // counts as well: a covered element would also read as '.'.
  if (d.count > 0) Looked(rect);
  char result = '.';
  for (int i = 0; i < d.count; ++i) {
    Point m;
    if (FindTemplate(gameWindow_, d.ids[i], m, rect.left, rect.top, rect.right, rect.bottom,
                     kToleranceElement)) {
      if (d.move.moves) {
        // For element 2, a match at (300, 200) gives {280, 198, 320, 224}. The capture of the
        // element's picture uses this moved rectangle.
        rect = {m.x + d.move.left, m.y + d.move.top, m.x + d.move.right, m.y + d.move.bottom};
      }
      result = 'X';
      break;
    }
  }
  return result;
}

char GameScreen::DetectPlayAgain() {
  Rect& rect = elementRects_[5];
  // Set from the origin on each call, so an earlier match that shrank the rectangle to the button
  // does not narrow this search.
  rect = {origin_.x - 82, origin_.y - 66, origin_.x + 216, origin_.y + 86};
  Looked(rect);
  Point m;
  bool found = false;
  // Each anchor has its own tolerance. The first one found ends the loop, and its match point is
  // the one the button test gets.
  for (const AnchorTemplate& a : kPlayAgainAnchors) {
    if (FindTemplate(gameWindow_, a.id, m, rect.left, rect.top, rect.right, rect.bottom,
                     a.tolerance)) {
      found = true;
      break;
    }
  }
  char result = '.';
  // An anchor match alone is not enough. If the button test fails, the element stays '.' and rect
  // remains the whole search area.
  if (found && ScreenKindButtonTest(m)) {
    rect = {m.x + 30, m.y - 12, m.x + 152, m.y + 15};
    result = 'X';
  }
  return result;
}

void GameScreen::FindPickSpots(const Rect& area) {
  ScreenState& st = TheScreenState();
  // Cleared before anything can fail, so an early return leaves no spots rather than those of an
  // earlier look.
  st.pickSpots.clear();
  Looked(area);
  DibImagePtr work = CropCapture(gameWindow_, area.left, area.top, area.right, area.bottom);
  const DibImagePtr tile = LoadTemplateBitmap(kPickTemplate);
  // The empty check also keeps the divisions below from dividing by zero.
  if (!work || !tile || tile->Empty()) return;
  // No more spots than tiles that fit the area side by side, whatever the marks leave behind.
  const std::size_t fit = static_cast<std::size_t>(work->Width() / tile->Width()) *
                          static_cast<std::size_t>(work->Height() / tile->Height());
  for (const Point& p : FindEveryMatch(work.get(), tile.get(), kToleranceElement, fit))
    st.pickSpots.push_back({area.left + p.x, area.top + p.y});
}

// Fills each element's picture once, the first time it is 'X', and keeps it on later looks. If the
// crop gives null, the slot stays empty and the next look showing the element tries again.
void GameScreen::CaptureElementPictures(const std::string& signature) {
  ScreenState& st = TheScreenState();
  for (int i = 0; i < kElementCount; ++i) {
    auto& slot = st.elementPictures[static_cast<std::size_t>(i)];
    if (signature[static_cast<std::size_t>(i)] != 'X' || slot) continue;
    const Rect& r = elementRects_[static_cast<std::size_t>(i)];
    slot = CropCapture(gameWindow_, r.left, r.top, r.right, r.bottom);
  }
}

void GameScreen::ReadRankBadge() {
  ScreenState& st = TheScreenState();
  const std::int32_t x = origin_.x, y = origin_.y;
  // The badge has two possible places, 124 pixels apart. At least 25 pixels near the dark grey in
  // the strip choose the right-hand one of the two, starting at x - 184; otherwise it is cut from
  // x - 308.
  const bool left =
      CountColourPixels(gameWindow_, Rgb(33, 33, 33), x - 184, y - 266, x - 119, y - 252, 25) >= 25;
  const Rect badge =
      left ? Rect{x - 184, y - 267, x - 123, y - 252} : Rect{x - 308, y - 267, x - 247, y - 252};
  // The strip is reported even when the badge is cut from the other place, because its pixels made
  // the choice.
  Looked({x - 184, y - 266, x - 119, y - 252});
  Looked(badge);
  st.rankPicture = CropCapture(gameWindow_, badge.left, badge.top, badge.right, badge.bottom);
  // Called on each badge read, whether or not the picture differs, and after the new one is stored
  // so that the callee can fetch it.
  if (st.rankPictureChanged) st.rankPictureChanged();
}

// Leaves wholeInView false and viewFault None; only ReadScreenState sets them, once the view has
// been checked.
ScreenReading GameScreen::MakeReading(const std::string& signature) const {
  const ScreenState& st = TheScreenState();
  ScreenReading r;
  r.signature = signature;
  r.screenKind = st.screenKind;
  r.hand = st.hand;
  r.pickSpots = st.pickSpots;
  r.gameWindow = gameWindow_;
  r.origin = origin_;
  r.page = TheCaptureState().page;
  r.elementRects = elementRects_;
  r.elementPictures = st.elementPictures;
  r.pickAreaPicture = st.pickAreaPicture;
  r.pickAreaRect = st.pickAreaRect;
  return r;
}

ScreenReading GameScreen::ReadScreenState() {
  if (!FindGameArea()) return MakeReading(kBaseSignature);
  // While the button is down nothing new is read: the last signature is repeated, and wholeInView
  // stays false so no move is played from it.
  if (IsMouseButtonDown(false)) return MakeReading(TheScreenState().lastSignature);
  ScreenReading r = ReadCapturedScreen();
  // Checked once the look is over: a window that came in front during it counts as well.
  if (lookedAny_) {
    // On a scaled page: the window pixels the natural ones read were resampled from.
    const AreaView view = CheckAreaInView(gameWindow_, TheScreenState().previousRect,
                                          TheCaptureState().page.Covering(looked_));
    r.wholeInView = view.inView;
    r.viewFault = view.fault;
  }
  return r;
}

ScreenReading GameScreen::ReadCapturedScreen() {
  ScreenState& st = TheScreenState();
  // Starts a new union; without this, areas of earlier looks would still count in the visibility
  // check.
  lookedAny_ = false;
  std::string sig = kBaseSignature;
  auto at = [&sig](int i) -> char& { return sig[static_cast<std::size_t>(i)]; };
  switch (st.screenKind) {
    case kScreenTable: {
      ReadHand();
      for (int e : kTableOrder) at(e) = DetectElement(e);
      // Element 18 selects which of 1 and 2 is searched, so a signature never shows both.
      if (at(18) == 'X') {
        at(1) = DetectElement(1);
      } else {
        at(2) = DetectElement(2);
      }
      if (at(17) == 'X') {
        const Rect area{origin_.x + 134, origin_.y - 9, origin_.x + 375, origin_.y + 150};
        FindPickSpots(area);
        st.pickAreaPicture = CropCapture(gameWindow_, area.left, area.top, area.right, area.bottom);
        st.pickAreaRect = area;
      } else {
        // Without the pick area, spots and picture from an earlier look must not pass for current
        // ones.
        st.pickSpots.clear();
        st.pickAreaPicture.reset();
      }
      break;
    }
    case kScreenGameOver:
      at(5) = DetectPlayAgain();
      break;
    case kScreenRank:
      ReadRankBadge();
      at(4) = DetectElement(4);
      break;
    case kScreenPlay:
      at(0) = DetectElement(0);
      break;
    default:
      break;
  }
  // Has to follow the detectors, since it cuts pictures from the rectangles they have moved.
  CaptureElementPictures(sig);
  st.lastSignature = sig;
  return MakeReading(sig);
}

}  // namespace kelvora
