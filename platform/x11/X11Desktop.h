#pragma once
// The desktop of a real X server, behind the platform seam: window queries, screen capture and
// synthetic input on one connection. Includes no X header, so any level-3 file may use it.
//
//   auto desktop = X11Desktop::Open(nullptr);  // $DISPLAY
//   if (desktop) SetPlatform(desktop->AsPlatform());
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/StdServices.h"

namespace kelvora {

namespace x11 {
class X11Connection;
class X11Windows;
class X11Screen;
class X11Input;
}  // namespace x11

class X11Desktop {
 public:
  // Connects to the named display ($DISPLAY when null or empty); nullptr when it cannot.
  static std::unique_ptr<X11Desktop> Open(const char* display = nullptr);
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  WindowService& Windows();
  ScreenService& Screen();
  InputService& Input();
  // Windows, screen and input of this desktop, with the standard clock, random source, system
  // services and an event service that pumps nothing (the toolkit's replaces it).
  Platform AsPlatform();

  const std::string& DisplayName() const;
  // True once the server has gone; the services then answer empty and capture black.
  bool ConnectionLost() const;
  // Capture through MIT-SHM when the server offers it (the default unless KELVORA_NO_SHM=1).
  void SetUseShm(bool on);
  bool UsingShm() const;
  // Whether the server offers XTest; without it no input can be sent.
  bool HasXTest() const;

 private:
  X11Desktop();

  std::unique_ptr<x11::X11Connection> connection_;
  std::unique_ptr<x11::X11Windows> windows_;
  std::unique_ptr<x11::X11Screen> screen_;
  std::unique_ptr<x11::X11Input> input_;
  SteadyClock clock_;
  LcgRandom random_;
  NullEvents events_;
  ProcSystem system_;
};

}  // namespace kelvora
