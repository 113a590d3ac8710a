#pragma once
// The desktop of the system the program runs on, behind the platform seam: the X server on
// Linux (x11/, with the sound of sound/), Windows' own desktop on Windows (win32/). Programs
// open it once at start-up and hand AsPlatform() to SetPlatform; the file that realises it is
// picked by the build (NativeDesktopX11.cpp or NativeDesktopWin32.cpp). Includes no system header.
//
//   std::string error;
//   auto desktop = NativeDesktop::Open(error);
//   if (!desktop) { report error; return 1; }
//   SetPlatform(desktop->AsPlatform());
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace kelvora {

class NativeDesktop {
 public:
  // The desktop this process is shown on; nullptr, with a line for the user in `error`, when
  // there is none to reach (no X display, a Wayland session without XWayland).
  static std::unique_ptr<NativeDesktop> Open(std::string& error);
  virtual ~NativeDesktop() = default;

  // Windows, screen and input of this desktop; the standard clock and random source; the
  // system's own service (executable folder, sounds; pages are opened by the toolkit's service
  // that wraps it); an event service that pumps nothing (the toolkit's replaces it).
  virtual Platform AsPlatform() = 0;
};

// The system service alone (executable folder, sounds), for a program that reads or drives no
// window.
std::unique_ptr<SystemService> MakeNativeSystem();

// A program of Windows' window subsystem has no console of its own: its printed lines (usage,
// --version, errors) go to the console it was started from, if any. Nothing on Linux.
void UseCallersConsole();

// Called before the toolkit starts: on Linux the toolkit must draw on the X display the
// desktop reads (not Wayland) and open no OpenGL driver it never uses; nothing on Windows.
void PrepareToolkitForDesktop();

}  // namespace kelvora
