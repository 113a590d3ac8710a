#pragma once
// Windows' own desktop behind the platform seam: window queries, screen capture and synthetic
// input of the interactive desktop this process runs on, and the Win32 system service.
// Includes no Windows header, so any level-3 file may use it.
//
//   MakeProcessDpiAware();  // when the program's manifest does not already say so
//   auto desktop = Win32Desktop::Open();
//   if (desktop) SetPlatform(desktop->AsPlatform());
//
// Screen coordinates: Kelvora's screen is Windows' virtual screen (every monitor), with (0, 0)
// at its top-left corner. Windows puts (0, 0) at the primary monitor's corner, so a monitor left
// of or above the primary one has negative coordinates there; every service here shifts by the
// virtual screen's corner (SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN) on the way in and out, so window
// rectangles, captures, the cursor and clicks agree and never go negative. With one monitor the
// shift is zero. Pixels are physical ones when the process is per-monitor dpi aware.
#include <memory>

#include "platform/Platform.h"
#include "platform/StdServices.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32System.h"

namespace kelvora {

namespace win32 {
class Win32Windows;
class Win32Screen;
class Win32Input;
}  // namespace win32

class Win32Desktop {
 public:
  // The desktop this process is shown on; nullptr when it has none (a service's session
  // without an interactive desktop).
  static std::unique_ptr<Win32Desktop> Open();
  ~Win32Desktop();
  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  WindowService& Windows();
  ScreenService& Screen();
  InputService& Input();
  Win32System& System();
  // Windows, screen, input and the Win32 system service of this desktop, with the standard
  // clock (raising the timer resolution while a fine-timer hold lasts) and random source and an
  // event service that pumps nothing (the toolkit's replaces it).
  Platform AsPlatform();

 private:
  Win32Desktop();

  std::unique_ptr<win32::Win32Windows> windows_;
  std::unique_ptr<win32::Win32Screen> screen_;
  std::unique_ptr<win32::Win32Input> input_;
  win32::Win32Clock clock_;
  LcgRandom random_;
  NullEvents events_;
  Win32System system_;
};

// Makes this process per-monitor dpi aware (version 2), so that window rectangles, captures
// and the cursor speak of physical pixels; where the system has no such mode (before Windows 10
// 1703), the system-wide awareness instead, quietly. The programs say so in their manifest;
// tests and tools without one call this first, before any window exists. True when a mode was
// set now or was already in force.
bool MakeProcessDpiAware();

// The dpi of the monitor a window (an HWND's value) is on, as a per-monitor dpi aware program
// lays itself out there: GetDpiForWindow (Windows 10 1607), else the monitor's
// (GetDpiForMonitor of the monitor nearest the window, Windows 8.1), else the system's; 96 when
// none answers. A window moved to a monitor of another scale has that monitor's from then on.
unsigned WindowDpi(WindowId window);

}  // namespace kelvora
