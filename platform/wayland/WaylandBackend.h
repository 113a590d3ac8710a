#pragma once
// What a Wayland desktop lends Kelvora, whichever way it is reached: the desktop portal's
// remote desktop (GNOME, KDE; portal/) or the wlroots compositors' own protocols (sway and
// its kin; wlr/). Wayland tells no client where other windows are, so one captured monitor
// stands for the game window; WaylandDesktop realises the seam's window, screen and input
// services on top of a backend. Includes no Wayland, D-Bus or PipeWire header.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "image/DibImage.h"
#include "platform/Types.h"

namespace kelvora {

// The newest frame of the captured monitor, its pixels in the monitor's own (stream) pixels.
struct WaylandFrame {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // 4 bytes a pixel, blue, green, red, unused (BGRx), rows top-down, `stride` bytes apart.
  std::shared_ptr<const std::uint8_t[]> pixels;
  std::int32_t stride = 0;
  // Counts the frames taken since the session started; a look that sees the same number
  // again sees the same picture.
  std::uint64_t sequence = 0;
};

// What the backend knows of the browser window in front (foreign-toplevel on wlroots); empty
// where the desktop tells nothing.
struct WaylandToplevel {
  std::string title;
  std::string appId;
  bool activated = false;
};

class WaylandBackend {
 public:
  virtual ~WaylandBackend() = default;

  // --- the screen
  // The monitor's size in frame pixels; {0, 0} before the first frame.
  virtual Point MonitorSize() = 0;
  // The newest frame; false before the first one (or once the session has ended).
  virtual bool LatestFrame(WaylandFrame& frame) = 0;
  // Where the pointer is on the monitor, in frame pixels, when the desktop tells (the
  // portal's cursor metadata); nullopt where it does not.
  virtual std::optional<Point> PointerPosition() = 0;

  // --- input, in frame pixels; false when the desktop refused or the session is gone.
  virtual bool MovePointer(std::int32_t x, std::int32_t y) = 0;
  virtual bool Button(MouseButton button, bool down) = 0;
  virtual bool KeyEvent(Key key, bool down) = 0;
  // The least time in ms between a motion and a press, and a press and its release, that
  // never loses a click on this desktop.
  virtual std::uint32_t InputGapMs() const = 0;

  // --- the browser window, where the desktop tells it
  virtual std::optional<WaylandToplevel> FrontWindow() { return std::nullopt; }

  // A line for the status or the log on what the session is waiting for or why it ended
  // ("asking the desktop to share the screen", "sharing refused"); empty while it runs.
  virtual std::string StateLine() = 0;
  // Whether the session runs (frames may come and input may be sent).
  virtual bool Running() = 0;
};

}  // namespace kelvora
