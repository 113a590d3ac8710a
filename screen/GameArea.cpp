// Game area location: finds the anchor template of one of the four screen kinds inside the game
// window, searching one part of the window per call (or the neighbourhood of the last anchor
// while the area is locked), and resets a browser's page zoom once per new game window (then
// steps it down where a zoom step undoes the screen's scale).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "screen/BrowserZoom.h"
#include "screen/Capture.h"
#include "screen/GameScreen.h"
#include "screen/PageScaleSearch.h"

namespace kelvora {

namespace {

constexpr std::uint32_t kZoomSettleMs = 3000;
constexpr std::int32_t kSweepPhases = 6;  // the unlocked search's parts of the window
// How long the page is given to redraw at the reset zoom before its scale is trusted; each
// time the reset is sent again, as long again once more (a browser that took the keys late
// once may do so again).
constexpr std::uint32_t kZoomRedrawMs = 1000;
// How long the page is given after the zoom keys to be found settled (a sweep of the window
// and a slow redraw), and how often they are sent again when it is not.
constexpr std::uint32_t kZoomCheckMs = 6000;
constexpr std::int32_t kZoomRetries = 2;
constexpr std::uint32_t kDark = Rgb(33, 33, 33);
constexpr std::uint32_t kBlack = Rgb(0, 0, 0);
constexpr std::uint32_t kOrange = Rgb(255, 150, 0);

// Classes of browser frames on Windows. Other programs draw their windows with the same classes
// (every Electron program's is Chromium's, Thunderbird's is Firefox's), so the program behind
// the window must be a browser's too.
constexpr const char* kWindowsBrowserClasses[] = {"IEFrame", "Chrome_WidgetWin_1",
                                                  "MozillaWindowClass"};
constexpr const char* kBrowserPrograms[] = {"chrome",  "msedge", "firefox",  "brave",
                                            "vivaldi", "opera",  "chromium", "iexplore"};
// Classes of browser frames on X11 (the WM_CLASS class part), which name the browser itself.
constexpr const char* kX11BrowserClasses[] = {
    "Chromium", "Google-chrome",  "chromium-browser", "firefox",
    "Firefox",  "Microsoft-edge", "Brave-browser",    "Vivaldi",
};

// One line on the standard error: which window was taken for the game and the zoom keys sent
// to it, so a player (or a test) can tell why a page was or was not brought to its natural
// size. A few lines per game window, none while it is read.
void LogZoom(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogZoom(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(stderr, "kelvora: %s\n", line);
}

}  // namespace

Rect SearchPhaseRect(std::int32_t phase, std::int32_t w, std::int32_t h, Point anchor) {
  switch (phase) {
    case 1:
      return {0, 0, w / 2, h / 2};
    case 2:
      return {w / 2, 0, w, h / 2};
    case 3:
      return {0, h / 2, w / 2, h};
    case 4:
      return {w / 2, h / 2, w, h};
    case 5:
      return {w / 2 - 30, 0, w / 2 + 30, h};
    case 6:
      return {0, h / 2 - 30, w, h / 2 + 30};
    default:
      return {anchor.x - 25, anchor.y - 25, anchor.x + 25, anchor.y + 25};
  }
}

bool IsBrowserFrame(WindowId window) {
  WindowService* ws = ThePlatform().windows;
  if (!ws || window == kNoWindow) return false;
  const std::string cls = ws->ClassName(window);
  const auto has = [&cls](const char* part) { return cls.find(part) != std::string::npos; };
  if (std::any_of(std::begin(kX11BrowserClasses), std::end(kX11BrowserClasses), has)) return true;
  if (std::any_of(std::begin(kWindowsBrowserClasses), std::end(kWindowsBrowserClasses), has)) {
    const std::string program = ws->ProgramName(window);
    return std::any_of(std::begin(kBrowserPrograms), std::end(kBrowserPrograms),
                       [&program](const char* b) { return program == b; });
  }
  return cls.find("ApplicationFrameWindow") != std::string::npos &&
         FindChildWindowByTitle(window, {"Microsoft Edge"}, {}, false) != kNoWindow;
}

bool GameScreen::ScreenKindButtonTest(Point m) {
  Looked({m.x + 20, m.y - 23, m.x + 140, m.y + 28});  // every colour count below lies in here
  if (CountColourPixels(gameWindow_, kDark, m.x + 35, m.y - 8, m.x + 140, m.y + 10, 5) < 50 &&
      CountColourPixels(gameWindow_, kBlack, m.x + 35, m.y - 8, m.x + 140, m.y + 10, 5) < 50) {
    return false;
  }
  return CountColourPixels(gameWindow_, kOrange, m.x + 20, m.y + 12, m.x + 30, m.y + 28, 35) >=
             10 ||
         CountColourPixels(gameWindow_, kOrange, m.x + 20, m.y - 23, m.x + 30, m.y - 7, 35) >= 10;
}

bool GameScreen::SearchAnchor(std::span<const AnchorTemplate> anchors, const Rect& area,
                              Point& match) {
  for (const AnchorTemplate& a : anchors) {
    if (FindTemplate(gameWindow_, a.id, match, area.left, area.top, area.right, area.bottom,
                     a.tolerance)) {
      TheScreenState().lastAnchorPoint = match;
      return true;
    }
  }
  return false;
}

void GameScreen::ResetZoomIfDue() {
  ScreenState& st = TheScreenState();
  Platform& pf = ThePlatform();
  if (!st.zoomResetPending || !pf.windows || pf.windows->Foreground() != gameWindow_) return;
  if (pf.clock->TickCount() - st.settleStart < kZoomSettleMs) return;
  st.zoomResetPending = false;
  st.zoomResetAt = pf.clock->TickCount();
  if (!IsBrowserFrame(gameWindow_) || !pf.input) return;
  st.zoomCheck = true;
  st.zoomKeysAt = st.zoomResetAt;
  LogZoom("%u: zoom: Control+0 sent to game window 0x%lx", st.zoomResetAt,
          static_cast<unsigned long>(gameWindow_));
  // The browsers' reset-zoom shortcut, Control+0, as four separate key events.
  pf.input->SendKey(Key::Control, true);
  pf.input->SendKey(Key::Zero, true);
  pf.input->SendKey(Key::Zero, false);
  pf.input->SendKey(Key::Control, false);
}

int GameScreen::ZoomOutPressesFor(const PageScale& page) {
  WindowService* ws = ThePlatform().windows;
  return ws ? ZoomOutPresses(BrowserKindOfClass(ws->ClassName(gameWindow_)), page.scale) : 0;
}

bool GameScreen::UndoPageScaleIfDue(const PageScale& page) {
  ScreenState& st = TheScreenState();
  Platform& pf = ThePlatform();
  if (!st.zoomOutPending || st.zoomResetPending || !pf.windows || !pf.input ||
      pf.windows->Foreground() != gameWindow_)
    return false;
  const auto redrawMs = static_cast<std::uint32_t>(kZoomRedrawMs * (1 + st.zoomRetries));
  if (pf.clock->TickCount() - st.zoomResetAt < redrawMs) return false;
  st.zoomOutPending = false;
  if (!IsBrowserFrame(gameWindow_)) return false;
  const int presses = ZoomOutPressesFor(page);
  // The browsers' zoom-out shortcut, Control+minus, each press as four separate key events.
  for (int i = 0; i < presses; ++i) {
    pf.input->SendKey(Key::Control, true);
    pf.input->SendKey(Key::Minus, true);
    pf.input->SendKey(Key::Minus, false);
    pf.input->SendKey(Key::Control, false);
  }
  if (presses > 0) {
    st.zoomCheck = true;
    st.zoomKeysAt = pf.clock->TickCount();
    LogZoom("%u: zoom: page found drawn at %.4f; Control+minus sent %d times", st.zoomKeysAt,
            page.scale, presses);
  }
  return presses > 0;
}

void GameScreen::CheckZoomKeysTook(bool found, const PageScale& page) {
  ScreenState& st = TheScreenState();
  Platform& pf = ThePlatform();
  if (found && !st.zoomPageSeen)
    LogZoom("%u: page found in the game window, drawn at %.4f", pf.clock->TickCount(), page.scale);
  if (found) st.zoomPageSeen = true;
  if (!st.zoomCheck) return;
  // Settled: nothing left for the steps to undo. A scale they could undo is one measured before
  // the keys took, or after only some of them did; a page still zoomed (80 % on a screen at
  // 150 %) after the reset has not taken the reset yet.
  if (found &&
      (!page.Scaled() || (ZoomOutPressesFor(page) == 0 && page.scale != kZoomedPageScale))) {
    st.zoomCheck = false;
    return;
  }
  if (pf.clock->TickCount() - st.zoomKeysAt < kZoomCheckMs) return;
  st.zoomCheck = false;
  const bool again = st.zoomPageSeen && st.zoomRetries < kZoomRetries;
  LogZoom("%u: zoom: page %s %.4f %u ms after the zoom keys; %s", pf.clock->TickCount(),
          found ? "found drawn at" : "not found, last drawn at", page.scale, kZoomCheckMs,
          again ? "reset and steps sent again" : "no more keys sent");
  if (!again) return;
  ++st.zoomRetries;
  // The window was chosen long ago: the reset is due as soon as it is in front, the steps a
  // redraw later, from whatever zoom the lost or half-taken keys left.
  st.zoomResetPending = true;
  st.zoomOutPending = true;
}

bool GameScreen::FindGameArea() {
  ScreenState& st = TheScreenState();
  st.screenKind = kScreenNone;
  if (IsMouseButtonDown(false)) return st.areaLocked;
  if (!FindGameWindow()) {
    st.areaLocked = false;
    origin_ = {};
    // A window that has gone is forgotten: a browser started again can be given its id, and is
    // a new game window all the same.
    WindowService* ws = ThePlatform().windows;
    if (ws && st.previousWindow != kNoWindow && !ws->Exists(st.previousWindow))
      st.previousWindow = kNoWindow;
    return false;
  }
  Rect r;
  const bool placed = ThePlatform().windows->GetRect(gameWindow_, r);
  if (!placed) r = {};
  const bool resized =
      r.Width() != st.previousRect.Width() || r.Height() != st.previousRect.Height();
  // A window of another process under the same id is a new window too: an X server hands a
  // browser started again the ids of the one that has gone, and the old one may have gone
  // between two calls.
  const std::uint32_t process = ThePlatform().windows->ProcessOf(gameWindow_);
  const bool newWindow = gameWindow_ != st.previousWindow ||
                         (process != 0 && st.previousProcess != 0 && process != st.previousProcess);
  if (resized || newWindow) {
    // Another window, or the same at another size: the page is sought afresh, at any scale.
    st.areaLocked = false;
    st.lastPage = {};
    st.lastPageMisses = 0;
  }
  st.previousRect = r;
  const std::uint32_t now = ThePlatform().clock->TickCount();
  if (!st.settleStarted) {
    st.settleStarted = true;
    st.settleStart = now;
  }
  if (newWindow) {
    LogZoom("%u: game window 0x%lx (%s) chosen", now, static_cast<unsigned long>(gameWindow_),
            ThePlatform().windows->ClassName(gameWindow_).c_str());
    st.zoomResetPending = true;
    st.zoomOutPending = true;
    st.zoomCheck = false;
    st.zoomRetries = 0;
    st.zoomPageSeen = false;
    st.settleStart = now;
  }
  ResetZoomIfDue();
  st.previousWindow = gameWindow_;
  st.previousProcess = process;

  st.searchPhase = st.searchPhase + 1 >= 7 ? 1 : st.searchPhase + 1;
  if (st.areaLocked) st.searchPhase = 7;
  // A locked search reads the page at the scale it was found at; an unlocked one too when the
  // page was last found at a scale (its screen changed in the same window: the same scale,
  // found at a fraction of the cost of seeking every scale), else the window's own pixels
  // first.
  CaptureState& cap = TheCaptureState();
  if (!st.areaLocked) cap.page = st.lastPage;
  const Rect windowArea =
      SearchPhaseRect(st.searchPhase, r.Width(), r.Height(), st.lastAnchorPoint);
  const Rect area = st.areaLocked ? windowArea : cap.page.NaturalIn(windowArea);

  const Point a = st.lastAnchorPoint;
  const Rect part{a.x + kLockedReadReach.left, a.y + kLockedReadReach.top,
                  a.x + kLockedReadReach.right, a.y + kLockedReadReach.bottom};
  const Rect* const only = st.areaLocked ? &part : nullptr;
  const auto capture = [&](const Rect* what) {
    if (placed)
      CaptureGameWindowAt(gameWindow_, r, what);
    else
      CaptureGameWindow(gameWindow_, what);
  };
  capture(only);

  bool found = SearchKinds(area);
  if (!found && !st.areaLocked && cap.page.Scaled()) {
    // Not in this part at that scale: the next part is searched at it too, until a whole sweep
    // of the window has been in vain; then the page is sought afresh, at any scale.
    if (++st.lastPageMisses >= kSweepPhases) st.lastPage = {};
    origin_ = {};
    return false;
  }
  PageScale page;
  Point scaledMatch;
  if (!found && !st.areaLocked && cap.windowCapture && SeekingScaledPages() &&
      FindScaledAnchor(*cap.windowCapture, windowArea, kScaleAnchors, page, scaledMatch)) {
    // The page is drawn scaled: from here on it is read from its natural pixels, resampled
    // from the window's, and the kinds are searched again around the anchor found.
    cap.page = page;
    capture(nullptr);
    found = SearchKinds(SearchPhaseRect(7, 0, 0, scaledMatch));
  }
  // A page found scaled in a browser whose zoom can undo the scale is stepped down to its
  // natural size; the search starts again on the redrawn page.
  if (found && cap.page.Scaled() && UndoPageScaleIfDue(cap.page)) {
    found = false;
    cap.page = st.lastPage = PageScale{};  // drawn at its natural size from now on
  }
  CheckZoomKeysTook(found, cap.page);
  if (!found) {
    origin_ = {};
    st.areaLocked = false;
    return false;
  }
  st.lastPage = cap.page;
  st.lastPageMisses = 0;
  // The game's left third, in natural pixels when the page is scaled.
  if (st.screenKind == kScreenGameOver &&
      origin_.x < cap.page.NaturalEnd({r.Width(), r.Height()}).x / 3)
    st.anchorInLeftThird = true;
  st.areaLocked = true;
  return true;
}

bool GameScreen::SearchKinds(const Rect& area) {
  ScreenState& st = TheScreenState();
  Point m;
  st.anchorInLeftThird = false;
  if (SearchAnchor(kPlayAgainAnchors, area, m) && ScreenKindButtonTest(m)) {
    origin_ = m;
    SetElementRects();
    st.screenKind = kScreenGameOver;
    return true;
  }
  struct Kind {
    std::span<const AnchorTemplate> anchors;
    std::int32_t kind;
  };
  const Kind kinds[] = {
      {kTableAnchors, kScreenTable},
      {kPlayAnchors, kScreenPlay},
      {kRankScreenAnchors, kScreenRank},
  };
  for (const Kind& k : kinds) {
    if (SearchAnchor(k.anchors, area, m)) {
      origin_ = m;
      SetElementRects();
      st.screenKind = k.kind;
      return true;
    }
  }
  return false;
}

bool GameScreen::IsGameAreaFound() const {
  return gameWindow_ != kNoWindow && origin_.x != 0 && origin_.y != 0;
}

bool GameScreen::IsGameInForeground() const {
  WindowService* ws = ThePlatform().windows;
  return IsGameAreaFound() && ws && ws->Foreground() == gameWindow_;
}

bool GameScreen::ActivateGame() {
  WindowService* ws = ThePlatform().windows;
  return ws && gameWindow_ != kNoWindow && ws->ActivateChecked(gameWindow_);
}

}  // namespace kelvora
