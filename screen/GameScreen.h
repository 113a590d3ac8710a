#pragma once
// GameScreen: Kelvora's eye. Chooses the game window, locates the game area and its screen kind,
// reads the screen-state signature, the hand of cards, the pick spots and the numbers.
//
// Window coordinates: pixels from the top-left corner of the game window's outer rectangle.
// Element rectangles include both corners.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "screen/ColourMap.h"
#include "screen/PageScale.h"
#include "screen/ScreenReading.h"
#include "screen/ScreenTypes.h"
#include "screen/TextRecog.h"
#include "screen/ZoomCourse.h"

namespace kelvora {

// Process-wide state of the screen reader (user-interface thread only).
struct ScreenState {
  // Game area location.
  std::int32_t screenKind = kScreenNone;  // kind found by the last FindGameArea; 0 on failure
  bool areaLocked = false;                // the last FindGameArea located the area
  std::int32_t searchPhase = 0;           // 1..7, the part of the window searched last
  Point lastAnchorPoint;                  // last match point of any anchor template
  ZoomCourse zoom;                        // the zoom keys for the game window
  WindowId previousWindow = kNoWindow;    // game window of the previous FindGameArea
  std::uint32_t previousProcess = 0;      // ... and the process that made it (0: not told)
  Rect previousRect;                      // its outer rectangle then
  bool anchorInLeftThird = false;         // the kind-2 anchor lies in the window's left third
  PageScale lastPage;               // the scale and grid the game window's page was last found at
  std::int32_t lastPageMisses = 0;  // unlocked searches since, in vain, at that scale
  // The map from the game window's screen colours back to the page's (a colour-managed
  // screen's), and the pairs of colours it was learned from: the anchors' found so far.
  ColourMap colours;
  std::vector<ColourPair> colourPairs;
  // The parts of the window (window coordinates) where that search by the colours' pattern
  // found no anchor, with the fingerprint of the pixels it searched: a part showing the same
  // pixels again is not searched again (a page without the game costs nothing more until it
  // changes). A handful, the last searched at the back.
  std::vector<std::pair<Rect, std::uint64_t>> colourMisses;
  // Window discovery: the window confirmed by a located game area.
  WindowId lockedGameWindow = kNoWindow;

  // What outlives a read (each read hands out a copy in its ScreenReading).
  std::string lastSignature = kBaseSignature;
  std::vector<Point> pickSpots;  // window coordinates, in the order found
  Hand hand;                     // the latest kind-1 read, row left to right, extra card last

  // Pictures for the display panel and the main window.
  std::array<SharedPicture, kElementCount> elementPictures;  // taken when first seen, kept
  SharedPicture pickAreaPicture;
  Rect pickAreaRect;        // both corners included
  DibImagePtr rankPicture;  // the player's rank badge
  // Called when the rank picture was replaced (the main window repaints the badge).
  std::function<void()> rankPictureChanged;
};
ScreenState& TheScreenState();
// Back to the start values, the repaint callback included (tests, tools).
void ResetScreenState();

// The filtered top-level windows that may show the game, front to back. Returns their number.
std::int32_t ListCandidateWindows(std::vector<WindowId>& out);
// The first descendant of parent whose title is not empty, contains every wanted text and none
// of the unwanted ones; kNoWindow when there is none.
WindowId FindChildWindowByTitle(WindowId parent, const std::vector<std::string>& wanted,
                                const std::vector<std::string>& unwanted, bool caseSensitive);
// A window class that hosts web pages (whose zoom Control+0 resets).
bool IsBrowserFrame(WindowId window);
// Whether the part area of window (window coordinates, both corners included) shows on the
// screen as the window draws it: the window's outer rectangle is still outer, the part lies
// inside the window's visible frame and on the monitors, and the visible frame of no shown
// top-level window in front of the window's own overlaps it (a click-through overlay over a
// whole monitor excepted). When it does not, fault says why where the user can mend it: part of
// it off the screen, or covered (by one of this program's own windows when one of them overlaps
// it).
struct AreaView {
  bool inView = false;
  ViewFault fault = ViewFault::None;
};
AreaView CheckAreaInView(WindowId window, const Rect& outer, const Rect& area);

// A line of text the game shows: its glyph set, its rectangle as offsets from the game origin
// (both corners included), its ink and paper colours and the binarising tolerance.
struct TextField {
  std::int32_t glyphSet;
  Rect offsets;
  std::uint32_t ink;
  std::uint32_t paper;
  std::int32_t tolerance;
};
// Card places as offsets from the game origin, both corners included: hand slot k lies
// kHandSlotStep * k to the right of slot 0.
inline constexpr Rect kHandSlot0{170, 95, 190, 122};
inline constexpr std::int32_t kHandSlotStep = 21;
inline constexpr std::int32_t kHandSlots = 7;
inline constexpr Rect kExtraCardPlace{429, -72, 449, -45};
// The part of a w x h window that area-search phase 1..7 covers, both corners included: the
// quadrants, the vertical and horizontal centre bands, and the neighbourhood of the last anchor.
// The bands are 60 natural pixels wide, taller than any anchor, so that one lying across the
// window's middle lies wholly in one of them: a page drawn at scale (window pixels per natural
// pixel) has them as many times wider.
Rect SearchPhaseRect(std::int32_t phase, std::int32_t w, std::int32_t h, Point anchor,
                     double scale = 1.0);

// The anchor templates of the area search with their tolerances, in the order it tries them:
// play again (998, 997, 996), the table (157), PLAY (171), the rank screen (173, 174, 176).
struct AnchorTemplate {
  int id;
  std::int32_t tolerance;
};
inline constexpr AnchorTemplate kPlayAgainAnchors[] = {{998, 35}, {997, 35}, {996, 35}};
inline constexpr AnchorTemplate kTableAnchors[] = {{157, 25}};
inline constexpr AnchorTemplate kPlayAnchors[] = {{171, 25}};
inline constexpr AnchorTemplate kRankScreenAnchors[] = {{173, 25}, {174, 25}, {176, 25}};
// All of them in that order: what the search for a scaled page looks for.
inline constexpr AnchorTemplate kScaleAnchors[] = {{998, 35}, {997, 35}, {996, 35}, {157, 25},
                                                   {171, 25}, {173, 25}, {174, 25}, {176, 25}};

// How far the reads of a located game reach from its last anchor point, both corners included:
// the element rectangles and where their detectors move them, the hand and the extra card, the
// pick area, the rank badge and the numbers at the end of a game, each from an anchor found up
// to 25 pixels from the last one, with some pixels to spare. A locked read captures only this
// part of the window (a read past it captures the whole window).
inline constexpr Rect kLockedReadReach{-345, -305, 485, 355};

// The tokens won and the score shown at the end of a game.
extern const TextField kTokensField;
extern const TextField kScoreField;

class GameScreen {
 public:
  // Loads "rank.bmp" (UserFileToRead: beside the executable or in the config folder).
  GameScreen();
  // Writes the rank picture back to "rank.bmp" and releases the window capture.
  virtual ~GameScreen();
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  // Window discovery.
  bool FindGameWindow();
  bool HasGameWindow() const { return gameWindow_ != kNoWindow; }

  // Game area location.
  bool FindGameArea();
  bool IsGameAreaFound() const;
  bool IsGameInForeground() const;
  // Brings the game window to the front; false when the desktop kept another window there.
  bool ActivateGame();
  void SetElementRects();

  // Reading: finds the game area, then reads what the screen shows.
  ScreenReading ReadScreenState();
  // The reading steps of ReadScreenState on the current window capture, for the screen kind and
  // origin the last successful FindGameArea found (no new capture, no area search).
  ScreenReading ReadCapturedScreen();
  void ReadHand();
  // 2..14, or 0 when no rank was read in the rectangle (both corners included).
  std::int32_t ReadCardRank(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  std::int32_t ReadTokensWon();
  std::int32_t ReadScore();
  // The text of a field, read from the window capture.
  std::string ReadField(const TextField& field, bool learning);

  WindowId GameWindow() const { return gameWindow_; }
  Point GameOrigin() const { return origin_; }
  // Element rectangle i (0..19), both corners included.
  const Rect& ElementRect(int i) const { return elementRects_[static_cast<std::size_t>(i)]; }
  const std::array<Rect, kElementCount>& ElementRects() const { return elementRects_; }
  TextRecog& Recogniser() { return textRecog_; }

 private:
  bool ScreenKindButtonTest(Point match);
  bool SearchAnchor(std::span<const AnchorTemplate> anchors, const Rect& area, Point& match);
  // Searches the anchors of every kind in turn inside area; the first found sets the origin,
  // the element rectangles and the screen kind.
  bool SearchKinds(const Rect& area);
  // Tells the zoom's course what this look saw and sends the keys it asks for. True when the
  // page is being redrawn (ZoomKeys::redrawing): nothing found in this look may be read.
  bool SendZoomKeysDue(bool newWindow, bool found, const PageScale& page);
  // When area of a page at its natural size shows an anchor in other colours than its own (a
  // colour-managed screen's): learns the map back to the page's colours from it, recaptures
  // through the map and searches the kinds around it. found: the kinds were found in the
  // screen's own colours already (kept when the map finds none). True when a kind is found.
  bool LearnScreenColours(const Rect& area, bool found, const std::function<void()>& recapture);
  char DetectElement(int element);
  char DetectPlayAgain();
  void FindPickSpots(const Rect& area);
  void CaptureElementPictures(const std::string& signature);
  void ReadRankBadge();
  // Adds r (window coordinates, both corners included) to the part of the capture this look
  // has read.
  void Looked(const Rect& r);
  // The reading of the current state with the given signature.
  ScreenReading MakeReading(const std::string& signature) const;

  WindowId gameWindow_ = kNoWindow;
  Point origin_;
  std::array<Rect, kElementCount> elementRects_{};
  TextRecog textRecog_;
  // The part of the window capture the current look read (both corners included); nothing
  // yet while lookedAny_ is false.
  Rect looked_;
  bool lookedAny_ = false;
};

}  // namespace kelvora
