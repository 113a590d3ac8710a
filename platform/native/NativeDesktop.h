#pragma once
// The desktop of the system the program runs on, behind the platform seam: on Linux a Wayland
// session's desktop portal (wayland/, when WAYLAND_DISPLAY is set) or the X server (x11/), each
// with the sound of sound/; Windows' own desktop on Windows (win32/). KELVORA_DESKTOP=x11 asks
// for the X server in a Wayland session (XWayland, for a browser run through it), =wayland for
// the portal. Programs open it once at start-up and hand AsPlatform() to SetPlatform; the file
// that realises it is picked by the build (NativeDesktopX11.cpp or NativeDesktopWin32.cpp).
// Includes no system header.
//
//   std::string error;
//   auto desktop = NativeDesktop::Open(error);
//   if (!desktop) { report error; return 1; }
//   SetPlatform(desktop->AsPlatform());
#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace kelvora {

class NativeDesktop {
 public:
  // The desktop this process is shown on; nullptr, with a line for the user in `error`, when
  // there is none to reach (no X display; no desktop portal in a Wayland session).
  static std::unique_ptr<NativeDesktop> Open(std::string& error);
  virtual ~NativeDesktop() = default;

  // Windows, screen and input of this desktop; the standard clock and random source; the
  // system's own service (executable folder, sounds; pages are opened by the toolkit's service
  // that wraps it); an event service that pumps nothing (the toolkit's replaces it).
  virtual Platform AsPlatform() = 0;

  // What the toolkit must draw on: "x11", "wayland" or "win32".
  virtual const char* ToolkitDisplay() const = 0;

  // What the desktop lets the program do with its own window. A Wayland compositor keeps no
  // client's window above the others, and GNOME's shows no tray icon without an extension;
  // nor does it raise another program's window (the browser is raised by a click in it).
  struct OwnWindowRules {
    bool alwaysOnTop = true;
    bool tray = true;
    // The toolkit knows the window's frame before it is shown (a window manager's or Windows'
    // frame); a toolkit that draws the frame itself (GTK on Wayland) learns it only then.
    bool frameKnownBeforeShown = true;
  };
  virtual OwnWindowRules OwnWindow() const { return {}; }

  // The buttons the toolkit sees held over the program's own windows, for a desktop that tells
  // of no press elsewhere (Wayland); a desktop that sees every button itself ignores it.
  virtual void UseToolkitButtons(std::function<bool(MouseButton)> held) { (void)held; }
};

// The system service alone (executable folder, sounds), for a program that reads or drives no
// window.
std::unique_ptr<SystemService> MakeNativeSystem();

// A program of Windows' window subsystem has no console of its own: its printed lines (usage,
// --version, errors) go to the console it was started from, if any. Nothing on Linux.
void UseCallersConsole();

// Called before the toolkit starts: on Linux the toolkit must draw on the display the desktop
// reads (the X display for X11, the Wayland compositor natively for Wayland) and open no OpenGL
// driver it never uses; nothing on Windows.
void PrepareToolkitForDesktop(const NativeDesktop& desktop);

}  // namespace kelvora
