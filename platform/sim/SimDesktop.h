#pragma once
// An in-memory desktop for tests: windows with pictures or painters, a z-order, a cursor, mouse
// buttons and keys, a fake millisecond clock with timers, a seeded random source and a log of
// every input event sent. Clicks are delivered to the window under the cursor.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/Platform.h"
#include "platform/StdServices.h"

namespace kelvora {

// Paints a window's content: canvas is the window's size, (0, 0) its outer top-left corner.
using SimPainter = std::function<void(DibImage& canvas)>;
// Receives a mouse button event at a point in the window's coordinates.
using SimClickReceiver = std::function<void(Point windowPoint, MouseButton button, bool down)>;
// Receives a key event while the window is the foreground window.
using SimKeyReceiver = std::function<void(Key key, bool down)>;

// Widths of the invisible borders inside a window's outer rectangle (Windows' resize borders,
// about 7 px left, right and bottom at 100 %): the visible frame is the rectangle without them.
struct SimBorders {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SimWindow {
  WindowId id = kNoWindow;
  std::string title;
  std::string className;
  Rect rect;  // screen coordinates, right and bottom exclusive
  bool visible = true;
  bool minimised = false;
  bool normalType = true;
  // Hidden by the compositor (Windows: on another virtual desktop, a suspended store app's
  // frame): listed among the windows, never shown, never hit, not visible.
  bool cloaked = false;
  // The mouse goes through it (a layered overlay transparent to the mouse): shown, never hit.
  // Without a picture or a painter it is drawn wholly transparent, as an overlay showing
  // nothing at the moment is.
  bool clickThrough = false;
  // Not painted (what lies behind shows there) but hit, as Windows' resize borders are.
  SimBorders invisibleBorder;
  // Its process runs at a higher integrity level than Kelvora's (started as administrator):
  // presses sent to it are dropped, and while it is in front no other window may take the
  // foreground from it (Activate is refused).
  bool elevated = false;
  bool own = false;           // a window of this program
  std::uint32_t process = 0;  // the process that made it (0: not told)
  std::string program;        // its program's file name, as ProgramName gives it ("": not told)
  WindowId parent = kNoWindow;
  DibImagePtr picture;  // drawn at the window's top-left when no painter is set
  SimPainter painter;
  SimClickReceiver onClick;
  SimKeyReceiver onKey;
};

// One input event as sent through the InputService.
struct SimInputEvent {
  enum Kind { Move, ButtonDown, ButtonUp, KeyDown, KeyUp } kind;
  Point at;  // cursor position (screen) when sent
  MouseButton button = MouseButton::Left;
  Key key = Key::Control;
  std::uint32_t tick = 0;       // fake clock when sent
  WindowId target = kNoWindow;  // window that received it
};

class SimDesktop : public WindowService,
                   public ScreenService,
                   public InputService,
                   public ClockService,
                   public EventService,
                   public SystemService {
 public:
  SimDesktop(std::int32_t screenWidth = 1920, std::int32_t screenHeight = 1080);
  ~SimDesktop() override;

  // The platform made of this desktop and a seeded LCG random source.
  Platform AsPlatform();
  LcgRandom& Random() { return random_; }

  // Windows. A new top-level window goes to the front; child windows (parent set) lie on
  // their parent, in front of their siblings, and are listed by Descendants. The id of the
  // window is chosen by the desktop unless window.id is set and still free. A parent that
  // does not exist makes the window a top-level one.
  WindowId AddWindow(SimWindow window);
  SimWindow* Find(WindowId id);
  // Removes the window and its descendants; later queries on their ids answer as for
  // unknown windows.
  void RemoveWindow(WindowId id);
  // The id the desktop chooses for the next window it names, from there on upwards (an X
  // server gives a program that connects anew the ids of one that has gone).
  void SetNextId(WindowId id) { nextId_ = id; }
  void BringToFront(WindowId id);
  void SendToBack(WindowId id);
  void SetForeground(WindowId id) { foreground_ = id; }
  // The monitors (screen coordinates, right and bottom exclusive), within the screen; what no
  // monitor shows reads black. Empty (the start): one monitor, the whole screen.
  void SetMonitors(std::vector<Rect> monitors) { monitors_ = std::move(monitors); }
  // Where the screen's (0, 0) lies in the desktop's own coordinates (Windows with a monitor
  // left of or above the main one); (0, 0) at the start.
  void SetOrigin(Point origin) { origin_ = origin; }

  // State the test sets.
  void SetCursor(Point p) { cursor_ = p; }
  // Keeps the cursor inside confine (screen coordinates, right and bottom exclusive), as a
  // program that confines it does: a move beyond stops at its edge. Empty: the screen.
  void ConfineCursor(Rect confine) { confine_ = confine; }
  void SetButtonDown(MouseButton physical, bool down);
  void SetKeyDown(Key key, bool down);
  void SetButtonsSwapped(bool swapped) { swapped_ = swapped; }
  void SetExecutableDir(std::string dir) { exeDir_ = std::move(dir); }
  // Sets the 32-bit tick count (for wrap-around tests); timers keep their unwrapped time.
  void SetTick(std::uint32_t tick) { tick_ = tick; }
  // Unwrapped milliseconds the fake clock has advanced since the desktop was made.
  std::uint64_t ElapsedMs() const { return time_; }
  // The local time at this moment of the fake clock; it then advances with the clock.
  void SetLocalTime(const std::tm& now);
  bool TimerActive(int id) const { return timers_.count(id) != 0; }
  // Period of an active timer, 0 when there is none.
  std::uint32_t TimerPeriod(int id) const;
  // Moves the fake clock on; timers that fall due fire at the next PumpMessages.
  void Advance(std::uint32_t ms);
  // Advances ms milliseconds one at a time, pumping after each step (timers fire on time).
  void RunFor(std::uint32_t ms);

  const std::vector<SimInputEvent>& InputLog() const { return inputLog_; }
  void ClearInputLog() { inputLog_.clear(); }
  const std::vector<std::string>& SoundsPlayed() const { return sounds_; }
  const std::vector<std::string>& UrlsOpened() const { return urls_; }
  // Number of PumpMessages calls so far.
  std::uint64_t PumpCount() const { return pumps_; }

  // The whole screen as composed from the windows, back to front.
  DibImagePtr ComposeScreen();

  // WindowService
  std::vector<WindowId> TopLevelWindows() override;
  std::vector<WindowId> Descendants(WindowId parent) override;
  bool Exists(WindowId w) override;
  bool IsVisible(WindowId w) override;
  bool IsMinimised(WindowId w) override;
  bool IsNormalType(WindowId w) override;
  std::string Title(WindowId w) override;
  std::string ClassName(WindowId w) override;
  bool GetRect(WindowId w, Rect& rect) override;
  // The outer rectangle without the window's invisible borders.
  bool VisibleFrame(WindowId w, Rect& frame) override;
  bool IsClickThrough(WindowId w) override;
  WindowId Parent(WindowId w) override;
  // The deepest shown window under the point, click-through windows passed over.
  WindowId WindowAtPoint(Point screen) override;
  WindowId Foreground() override { return foreground_; }
  // Makes the window's top-level ancestor the foreground window and raises it to the front;
  // refused (nothing changes) while an elevated window of another tree is in front.
  void Activate(WindowId w) override;
  bool ActivateChecked(WindowId w) override;
  // False for a window in an elevated window's tree.
  bool TakesOurInput(WindowId w) override;
  WindowId Root() override { return kRoot; }
  bool IsOwnWindow(WindowId w) override;
  std::uint32_t ProcessOf(WindowId w) override;
  std::string ProgramName(WindowId w) override;

  // ScreenService
  std::int32_t ScreenWidth() override { return width_; }
  std::int32_t ScreenHeight() override { return height_; }
  std::vector<Rect> Monitors() override;
  Point Origin() override { return origin_; }
  bool CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         DibImagePtr& into) override;

  // InputService. The cursor stays on the screen (and in its confinement). A button-down goes
  // to the window under the cursor, its button-up to the same window, except into an elevated
  // window's tree, where it is dropped (logged with no target); keys go to the foreground window.
  void MoveCursor(std::int32_t x, std::int32_t y) override;
  void SendButton(MouseButton button, bool down) override;
  void SendKey(Key key, bool down) override;
  Point CursorPos() override { return cursor_; }
  bool IsButtonDown(MouseButton physical) override;
  bool IsKeyDown(Key key) override;
  bool ButtonsSwapped() override { return swapped_; }

  // ClockService: Sleep advances the fake clock without dispatching anything.
  std::uint32_t TickCount() override { return tick_; }
  void Sleep(std::uint32_t ms) override { Advance(ms); }
  std::tm LocalTime() override;
  void HoldFineTimer(bool hold) override { fineTimerHolds_ += hold ? 1 : -1; }
  // Fine-timer holds taken and not yet released (negative: more releases than holds).
  int FineTimerHolds() const { return fineTimerHolds_; }

  // EventService: PumpMessages fires every timer that is due, each at most once per call, in
  // order of due time. Timers are periodic (a timer re-arms itself before its handler runs);
  // a handler may set or kill any timer and pump again, but its own timer does not fire
  // inside it.
  void PumpMessages() override;
  void SetTimer(int id, std::uint32_t periodMs, std::function<void()> handler) override;
  void KillTimer(int id) override;

  // SystemService
  std::string ExecutableDir() override { return exeDir_; }
  void PlaySoundFile(const std::string& path) override { sounds_.push_back(path); }
  void OpenUrl(const std::string& url) override { urls_.push_back(url); }

  static constexpr WindowId kRoot = 1;

 private:
  struct Timer {
    std::uint32_t period = 1;
    std::uint64_t due = 0;
    std::uint64_t serial = 0;  // tells a timer from a later one set with the same id
    bool running = false;      // its handler is on the stack
    std::function<void()> handler;
  };
  using WindowList = std::vector<std::unique_ptr<SimWindow>>;
  WindowList::iterator FindIt(WindowId id);
  // Children of parent (kNoWindow: top-level windows), front first.
  std::vector<SimWindow*> ChildrenOf(WindowId parent);
  bool Shown(const SimWindow& w) const { return w.visible && !w.minimised && !w.cloaked; }
  // Paints w and its shown descendants onto target, whose pixel (0, 0) is the screen point
  // (ox, oy); only the part within clip (screen coordinates, right/bottom exclusive) changes.
  void PaintTree(SimWindow& w, DibImage& target, std::int32_t ox, std::int32_t oy,
                 const Rect& clip);
  void PaintWindow(const SimWindow& w, DibImage& target, std::int32_t ox, std::int32_t oy,
                   const Rect& clip);
  // Blackens the pixels of target (pixel (0, 0) at screen point (ox, oy)) within clip that no
  // monitor shows.
  void BlankOffMonitors(DibImage& target, std::int32_t ox, std::int32_t oy, const Rect& clip);
  WindowId HitTest(SimWindow& w, Point p);
  // The top-level window of w's tree; nullptr for an unknown window.
  SimWindow* TopOf(WindowId w);
  void Log(SimInputEvent::Kind kind, MouseButton b, Key k, WindowId target);
  void FireDueTimers();

  std::int32_t width_, height_;
  std::vector<Rect> monitors_;                       // empty: the whole screen
  Point origin_;                                     // the screen's (0, 0) on the desktop
  std::vector<std::unique_ptr<SimWindow>> windows_;  // z-order, front first
  WindowId nextId_ = 2;
  WindowId foreground_ = kNoWindow;
  Point cursor_{};
  Rect confine_{};  // empty: the cursor is kept on the screen only
  bool swapped_ = false;
  bool buttons_[2] = {false, false};
  std::map<Key, bool> keys_;
  std::string exeDir_ = "/tmp/";
  std::uint32_t tick_ = 0;
  std::uint64_t time_ = 0;  // unwrapped milliseconds, for timers
  std::map<int, Timer> timers_;
  std::uint64_t timerSerial_ = 0;
  std::int64_t localBase_ = 0;  // seconds since the epoch at localBaseMs_ of time_
  std::uint64_t localBaseMs_ = 0;
  std::uint64_t pumps_ = 0;
  int fineTimerHolds_ = 0;
  std::vector<SimInputEvent> inputLog_;
  std::vector<std::string> sounds_, urls_;
  LcgRandom random_;
  DibImagePtr canvas_;  // kept between paints: fresh pages cost more than painting
  WindowId pressTarget_[2] = {kNoWindow, kNoWindow};  // per physical button
};

}  // namespace kelvora
