#pragma once
// The seam between Kelvora and the desktop. Everything that touches windows, the screen,
// input, time, randomness or the system goes through these interfaces, set once at start-up
// (X11) or by a test fixture (the simulated desktop). Free functions elsewhere reach them
// through ThePlatform().
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora {

// A desktop that gives no window places (Wayland tells no client where other programs' windows
// are, nor lets it raise them) lists one top-level window, the captured monitor, which stands
// for the browser's frame: its rectangle is the monitor's at (0, 0), in the captured picture's
// pixels; it is visible, of the normal type, in front and the window at every point on it; it
// has no parent and no descendants. Its class is the browser's where the desktop tells the
// window in front, else kBrowserScreenClass, which reading takes for a browser frame whose
// browser is not known. Kelvora's own windows are not listed there: nothing tells when they
// cover the page, and Activate does nothing.
inline constexpr const char* kBrowserScreenClass = "Browser-screen";

class WindowService {
 public:
  virtual ~WindowService() = default;
  // Top-level windows, front to back.
  virtual std::vector<WindowId> TopLevelWindows() = 0;
  // Every descendant of parent, in enumeration order (depth first).
  virtual std::vector<WindowId> Descendants(WindowId parent) = 0;
  virtual bool Exists(WindowId w) = 0;
  // Shown by the desktop: on Windows a window the compositor cloaks (one on another virtual
  // desktop, a suspended or prelaunched store app's frame, a shell surface) is not, though
  // Windows lists it as visible.
  virtual bool IsVisible(WindowId w) = 0;
  virtual bool IsMinimised(WindowId w) = 0;
  // False for docks, desktops, menus, tooltips, notifications, splash and utility windows.
  virtual bool IsNormalType(WindowId w) = 0;
  virtual std::string Title(WindowId w) = 0;
  virtual std::string ClassName(WindowId w) = 0;
  // Outer rectangle (frame included) in screen coordinates, right and bottom exclusive.
  virtual bool GetRect(WindowId w, Rect& rect) = 0;
  // The part of the outer rectangle where the window shows itself, in the same coordinates: on
  // Windows the outer rectangle holds invisible resize borders (about 7 px left, right and
  // bottom at 100 %) through which the windows behind show. Covering is judged by it; reading
  // and clicking keep the outer rectangle.
  virtual bool VisibleFrame(WindowId w, Rect& frame) { return GetRect(w, frame); }
  // The mouse goes through the window to the ones behind it (a layered window transparent to
  // the mouse, as game and graphics-driver overlays are): it takes no click.
  virtual bool IsClickThrough(WindowId w) {
    (void)w;
    return false;
  }
  // kNoWindow for a top-level window or an unknown one.
  virtual WindowId Parent(WindowId w) = 0;
  // The deepest visible window under a screen point that takes the mouse there; kNoWindow
  // over the bare desktop.
  virtual WindowId WindowAtPoint(Point screen) = 0;
  virtual WindowId Foreground() = 0;
  virtual void Activate(WindowId w) = 0;
  // Activate, telling whether the window is in front afterwards: false when the desktop kept
  // another one there (Windows refuses the foreground while an elevated window, such as Task
  // Manager, is in front). True where activation is a request answered later (a window
  // manager's), which cannot be told refused at the call.
  virtual bool ActivateChecked(WindowId w) {
    Activate(w);
    return true;
  }
  // Whether synthetic input reaches the window: Windows drops it without an error into a
  // window whose process runs at a higher integrity level than ours (a program started as
  // administrator while Kelvora is not). True where nothing is elevated.
  virtual bool TakesOurInput(WindowId w) {
    (void)w;
    return true;
  }
  // The desktop (root) window.
  virtual WindowId Root() = 0;
  // Windows of this process; never taken for the game.
  virtual bool IsOwnWindow(WindowId w) = 0;
  // Whether a top-level window titled `title` is shown by this process or is of the class
  // `className` (a window Kelvora or its support library made). Reads every top-level
  // window's title here; a desktop that can list its own windows and those of a class without
  // asking each window overrides it.
  virtual bool HasOwnOrClassWindow(const std::string& title, const std::string& className) {
    for (WindowId w : TopLevelWindows()) {
      if (Title(w) != title) continue;
      if (ClassName(w) == className || IsOwnWindow(w)) return true;
    }
    return false;
  }
  // The process that made the window, 0 when the desktop does not tell: a window id can be
  // handed again to another program's window once the first has gone.
  virtual std::uint32_t ProcessOf(WindowId w) {
    (void)w;
    return 0;
  }
  // The file name of the program that made the window, lower case, without its folder and
  // ".exe"; empty when the desktop does not tell. On Windows many programs share a browser's
  // window class (every Electron program has Chromium's), so the program tells them apart.
  virtual std::string ProgramName(WindowId w) {
    (void)w;
    return {};
  }
};

class ScreenService {
 public:
  virtual ~ScreenService() = default;
  virtual std::int32_t ScreenWidth() = 0;
  virtual std::int32_t ScreenHeight() = 0;
  // Width and height at once (x, y): one question to a server instead of two.
  virtual Point ScreenSize() { return {ScreenWidth(), ScreenHeight()}; }
  // The monitors' rectangles in screen coordinates, right and bottom exclusive. The screen is
  // their bounding box: beside a smaller monitor lie parts of it that no monitor shows. Where
  // the desktop does not tell them apart, the one screen.
  virtual std::vector<Rect> Monitors() {
    const Point size = ScreenSize();
    return {Rect{0, 0, size.x, size.y}};
  }
  // Why the screen cannot be read yet or any more, in a few words for the status line: the
  // desktop asks the user to share it, or sharing was refused or has ended. Empty while it can
  // be read, and always where the desktop asks for no grant.
  virtual std::string AccessState() { return {}; }
  // Where this screen's (0, 0) lies in the desktop's own screen coordinates, the ones a
  // toolkit places its windows in: on Windows the virtual screen's top-left corner, negative
  // with a monitor left of or above the main one; (0, 0) where the two are one.
  virtual Point Origin() { return {}; }
  // A 24-bit copy of the screen rectangle (x1, y1)..(x2, y2), both corners included, into
  // `into`, whose pixels are reused when it already is a 24-bit picture of the asked size: a
  // reader that captures every tick then allocates nothing. Parts outside the screen read
  // black. False, with `into` empty, only for an empty rectangle (FitCaptureTarget).
  virtual bool CaptureScreenInto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                 DibImagePtr& into) = 0;
  // The same into a new picture; nullptr only for an empty rectangle.
  DibImagePtr CaptureScreen(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    DibImagePtr picture;
    CaptureScreenInto(x1, y1, x2, y2, picture);
    return picture;
  }
};

class InputService {
 public:
  virtual ~InputService() = default;
  // Moves the cursor to a screen pixel.
  virtual void MoveCursor(std::int32_t x, std::int32_t y) = 0;
  virtual void SendButton(MouseButton button, bool down) = 0;
  virtual void SendKey(Key key, bool down) = 0;
  virtual Point CursorPos() = 0;
  virtual bool IsButtonDown(MouseButton physical) = 0;
  virtual bool IsKeyDown(Key key) = 0;
  virtual bool ButtonsSwapped() = 0;
};

class ClockService {
 public:
  virtual ~ClockService() = default;
  // Milliseconds, wrapping at 2^32.
  virtual std::uint32_t TickCount() = 0;
  virtual void Sleep(std::uint32_t ms) = 0;
  virtual std::tm LocalTime() = 0;
  // Asks for sleeps that keep to the millisecond while a hold lasts (holds are counted; each
  // true is matched by a false). Windows wakes a sleeping thread at its timer's tick, 15.6 ms
  // unless a program raises the resolution, which costs power for the whole system: Kelvora
  // holds it only while it plays (FineTimerHold). Nothing to do where sleeps are fine already.
  virtual void HoldFineTimer(bool hold) { (void)hold; }
};

class RandomService {
 public:
  virtual ~RandomService() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // 0..32767.
  virtual int Next() = 0;
};

// Timers and the message pump of the user-interface thread.
class EventService {
 public:
  virtual ~EventService() = default;
  // Dispatches what is pending (due timers, window events) and returns.
  virtual void PumpMessages() = 0;
  virtual void SetTimer(int id, std::uint32_t periodMs, std::function<void()> handler) = 0;
  virtual void KillTimer(int id) = 0;
};

class SystemService {
 public:
  virtual ~SystemService() = default;
  // The executable's folder, ending in '/'.
  virtual std::string ExecutableDir() = 0;
  // Starts playing a WAV file and returns at once; silent on any failure.
  virtual void PlaySoundFile(const std::string& path) = 0;
  virtual void OpenUrl(const std::string& url) = 0;
};

struct Platform {
  WindowService* windows = nullptr;
  ScreenService* screen = nullptr;
  InputService* input = nullptr;
  ClockService* clock = nullptr;
  RandomService* random = nullptr;
  EventService* events = nullptr;
  SystemService* system = nullptr;
};

// The platform in force. Before SetPlatform the std-only defaults serve the clock, random
// source, events (no-op pump) and system (folder of /proc/self/exe, silent sound); windows,
// screen and input are null until a realisation is set.
Platform& ThePlatform();
void SetPlatform(const Platform& platform);

// Seeds the random source from the clock in force: the local time and the tick count. Every
// program that plays calls it once at start-up, after SetPlatform; on the simulated desktop,
// whose clock is the test's, the sequence stays repeatable.
void SeedRandomFromClock();

// Restores the previous platform when it goes out of scope (for tests).
class ScopedPlatform {
 public:
  explicit ScopedPlatform(const Platform& platform);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform saved_;
};

}  // namespace kelvora
