// Game area location: finds the anchor template of one of the four screen kinds inside the game
// window, searching one part of the window per call (or the neighbourhood of the last anchor
// while the area is locked), and resets a browser's page zoom once per new game window (then
// steps it down where a zoom step undoes the screen's scale).
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "screen/BrowserZoom.h"
#include "screen/Capture.h"
#include "screen/ColourSearch.h"
#include "screen/GameScreen.h"
#include "screen/PageScaleSearch.h"

namespace kelvora {

namespace {

constexpr std::int32_t kSweepPhases = 6;  // the unlocked search's parts of the window
// Half the width of the search's centre bands, in natural pixels.
constexpr double kBandHalf = 30;
constexpr std::uint32_t kDark = Rgb(33, 33, 33);
constexpr std::uint32_t kBlack = Rgb(0, 0, 0);
constexpr std::uint32_t kOrange = Rgb(255, 150, 0);
// The largest error a map learned from the colours of several anchors may leave on them.
constexpr std::int32_t kPooledColourError = 20;
// The parts searched in vain by the colours' pattern kept with their pixels' fingerprints: a
// sweep's, and the area of the last anchor.
constexpr std::size_t kColourMissesKept = kSweepPhases + 1;
// An anchor whose colours show this close to its own is on an sRGB screen.
constexpr std::int32_t kSrgbScreenError = 2;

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

}  // namespace

Rect SearchPhaseRect(std::int32_t phase, std::int32_t w, std::int32_t h, Point anchor,
                     double scale) {
  const auto band = static_cast<std::int32_t>(std::ceil(kBandHalf * scale));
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
      return {w / 2 - band, 0, w / 2 + band, h};
    case 6:
      return {0, h / 2 - band, w, h / 2 + band};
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
  if (cls == kBrowserScreenClass) return true;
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

bool GameScreen::SendZoomKeysDue(bool newWindow, bool found, const PageScale& page) {
  Platform& pf = ThePlatform();
  ZoomLook look;
  look.now = pf.clock->TickCount();
  look.newWindow = newWindow;
  look.inFront = pf.windows && pf.windows->Foreground() == gameWindow_;
  look.found = found;
  look.page = page;
  if (found && page.Scaled() && pf.windows) {
    // The presses that bring the page, drawn in the game window's browser, to its natural size
    // (0: none does).
    const BrowserKind browser = BrowserKindOfClass(pf.windows->ClassName(gameWindow_));
    look.presses = ZoomOutPresses(browser, page.scale);
    look.fullZoom = DrawnAtFullZoom(browser, page.scale);
  }
  look.takesKeys = [this, &pf] { return pf.input && IsBrowserFrame(gameWindow_); };
  const ZoomKeys keys = TheScreenState().zoom.Next(look);
  if (keys.reset) {
    LogZoom("%u: zoom: Control+0 sent to game window 0x%lx", look.now,
            static_cast<unsigned long>(gameWindow_));
    // The browsers' reset-zoom shortcut, Control+0, as four separate key events.
    pf.input->SendKey(Key::Control, true);
    pf.input->SendKey(Key::Zero, true);
    pf.input->SendKey(Key::Zero, false);
    pf.input->SendKey(Key::Control, false);
  }
  // The browsers' zoom-out shortcut, Control+minus, each press as four separate key events.
  for (int i = 0; i < keys.steps; ++i) {
    pf.input->SendKey(Key::Control, true);
    pf.input->SendKey(Key::Minus, true);
    pf.input->SendKey(Key::Minus, false);
    pf.input->SendKey(Key::Control, false);
  }
  if (keys.steps > 0)
    LogZoom("%u: zoom: page found drawn at %.4f; Control+minus sent %d times", look.now, page.scale,
            keys.steps);
  return keys.redrawing;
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
  if (newWindow) {
    // It may show on another monitor: its colours are learned afresh.
    st.colours = {};
    st.colourPairs.clear();
  }
  st.previousRect = r;
  if (newWindow)
    LogZoom("%u: game window 0x%lx (%s) chosen", ThePlatform().clock->TickCount(),
            static_cast<unsigned long>(gameWindow_),
            ThePlatform().windows->ClassName(gameWindow_).c_str());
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
  cap.colours = st.colours;
  const Rect windowArea =
      SearchPhaseRect(st.searchPhase, r.Width(), r.Height(), st.lastAnchorPoint);
  // At the scale the page was last found at, the centre bands as wide in natural pixels as at
  // the natural size.
  const Rect area = st.areaLocked ? windowArea
                                  : cap.page.NaturalIn(SearchPhaseRect(
                                        st.searchPhase, r.Width(), r.Height(), {}, cap.page.scale));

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
    SendZoomKeysDue(newWindow, false, cap.page);
    origin_ = {};
    return false;
  }
  PageScale page;
  Point scaledMatch;
  if (!found && !st.areaLocked && cap.windowCapture && SeekingScaledPages() &&
      FindScaledAnchor(
          *cap.windowCapture,
          SearchPhaseRect(st.searchPhase, r.Width(), r.Height(), {}, kLargestPageScale),
          kScaleAnchors, page, scaledMatch)) {
    // The page is drawn scaled: from here on it is read from its natural pixels, resampled
    // from the window's, and the kinds are searched again around the anchor found.
    cap.page = page;
    capture(nullptr);
    found = SearchKinds(SearchPhaseRect(7, 0, 0, scaledMatch));
  }
  // A page at its natural size not found in the templates' colours may show in a
  // colour-managed screen's; one found in them may too (a monitor whose gamut is near sRGB's
  // shows the anchor within its tolerance, and the game's more saturated colours too far off):
  // the anchor's colours tell, once per window until they are known.
  if (!st.areaLocked && !cap.page.Scaled() && (!found || !cap.colours.Active()))
    found = LearnScreenColours(found ? SearchPhaseRect(7, 0, 0, origin_) : windowArea, found,
                               [&] { capture(nullptr); });
  // The zoom keys due after this look: the reset of a new window, or the steps that bring a
  // page found scaled in a browser whose zoom can undo the scale down to its natural size; the
  // search starts again on the redrawn page.
  if (SendZoomKeysDue(newWindow, found, cap.page)) {
    found = false;
    cap.page = st.lastPage = PageScale{};  // drawn at its natural size from now on
  }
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

bool GameScreen::LearnScreenColours(const Rect& area, bool found,
                                    const std::function<void()>& recapture) {
  ScreenState& st = TheScreenState();
  CaptureState& cap = TheCaptureState();
  // The screen's own colours of the whole window, as the unlocked search captured them.
  const DibImage* screen = cap.colours.Active() ? cap.screenCapture.get() : cap.windowCapture.get();
  if (!screen) return found;
  // A part searched in vain before that shows the same pixels holds no anchor now either.
  auto& misses = st.colourMisses;
  const std::uint64_t print = found ? 0 : AreaFingerprint(*screen, area);
  const auto miss = std::find_if(misses.begin(), misses.end(),
                                 [&area](const auto& m) { return m.first == area; });
  if (!found && miss != misses.end() && miss->second == print) return found;
  std::optional<ColourMatch> m = FindAnchorAnyColours(*screen, area, kScaleAnchors);
  if (!m && !found) {
    if (miss != misses.end()) misses.erase(miss);
    if (misses.size() >= kColourMissesKept) misses.erase(misses.begin());
    misses.emplace_back(area, print);
  }
  // An anchor shown in its own colours, a level or two apart at most: the screen is sRGB's.
  if (!m || (found && ColourMap().WorstError(m->pairs) <= kSrgbScreenError)) return found;
  // With the colours of the anchors found before, unless this screen's do not agree with them
  // (the window shows on another monitor now): a map learned from more colours holds for more
  // of the game's.
  std::vector<ColourPair> pairs = st.colourPairs;
  for (const ColourPair& p : m->pairs) {
    const auto same = std::find_if(pairs.begin(), pairs.end(),
                                   [&p](const ColourPair& q) { return q.page == p.page; });
    if (same != pairs.end())
      *same = p;
    else
      pairs.push_back(p);
  }
  std::optional<ColourMap> pooled = FitScreenColours(pairs, kPooledColourError);
  if (!pooled) {
    pairs = m->pairs;
    pooled = std::move(m->map);
  }
  const ColourMap before = cap.colours;
  cap.colours = *pooled;
  recapture();
  const Point near = found ? origin_ : m->match;
  if (!SearchKinds(SearchPhaseRect(7, 0, 0, near))) {
    // Not through the map: as it was.
    cap.colours = before;
    recapture();
    return found && SearchKinds(SearchPhaseRect(7, 0, 0, near));
  }
  LogZoom("%u: colours: page found on a colour-managed screen (%lu colours known)",
          ThePlatform().clock->TickCount(), static_cast<unsigned long>(pairs.size()));
  st.colours = cap.colours;
  st.colourPairs = std::move(pairs);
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
