#pragma once
// The platform seam on a Wayland desktop, over any WaylandBackend (the portal's in portal/, the
// wlroots protocols' in wlr/). Wayland tells no client where other windows are: the captured
// monitor is the one window listed, standing for the browser's frame, its coordinates the
// stream's pixels (see WindowService in platform/Platform.h). Includes no Wayland, D-Bus or
// PipeWire header.
//
//   auto desktop = std::make_unique<WaylandDesktop>(std::move(backend));
//   SetPlatform(desktop->AsPlatform());
#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/StdServices.h"
#include "platform/wayland/WaylandBackend.h"

namespace kelvora {

namespace wayland {
class WaylandWindows;
class WaylandScreen;
class WaylandInput;
}  // namespace wayland

class WaylandDesktop {
 public:
  // `clock` times the input's spacing and the watch of the user's pointer; null: the platform's
  // clock in force when asked.
  explicit WaylandDesktop(std::unique_ptr<WaylandBackend> backend, ClockService* clock = nullptr);
  ~WaylandDesktop();
  WaylandDesktop(const WaylandDesktop&) = delete;
  WaylandDesktop& operator=(const WaylandDesktop&) = delete;

  WindowService& Windows();
  ScreenService& Screen();
  InputService& Input();
  // Windows, screen and input of this desktop, with the standard clock, random source, system
  // services and an event service that pumps nothing (the toolkit's replaces it).
  Platform AsPlatform();

  // The buttons held as the toolkit sees them: over this program's own windows only (Wayland
  // tells a client of no press elsewhere). Unset: none is held.
  void SetToolkitButtons(std::function<bool(MouseButton)> held);

  WaylandBackend& Backend() { return *backend_; }

 private:
  std::unique_ptr<WaylandBackend> backend_;
  std::unique_ptr<wayland::WaylandWindows> windows_;
  std::unique_ptr<wayland::WaylandScreen> screen_;
  std::unique_ptr<wayland::WaylandInput> input_;
  SteadyClock clock_;
  LcgRandom random_;
  NullEvents events_;
  ProcSystem system_;
};

}  // namespace kelvora
