#pragma once
// The Wayland backend through the desktop portal (GNOME, KDE): one remote-desktop session with
// one monitor shared for the program's life, started on a thread of its own (the desktop's
// dialog may stay open for as long as the user likes), its screen through PipeWire and its
// input through the portal. Includes no D-Bus or PipeWire header.
//
//   std::string error;
//   auto backend = PortalBackend::Open(error);  // asks at once; nullptr: no portal on the bus
#include <memory>
#include <string>

#include "platform/wayland/WaylandBackend.h"

namespace kelvora {

class PortalBackend final : public WaylandBackend {
 public:
  // The least gap between input events that never lost a click on GNOME's compositor: none
  // beyond each call's own answer, which input waits for (platform/wayland/README.md).
  static constexpr std::uint32_t kInputGapMs = 0;

  // Reaches the session bus and the portal's remote desktop and starts the session;
  // nullptr, with the reason, when there is neither. `tokenPath`: the kept grant's file
  // (empty: the default in the user's folder).
  static std::unique_ptr<PortalBackend> Open(std::string& error, const std::string& tokenPath = {});
  ~PortalBackend() override;
  PortalBackend(const PortalBackend&) = delete;
  PortalBackend& operator=(const PortalBackend&) = delete;

  Point MonitorSize() override;
  bool LatestFrame(WaylandFrame& frame) override;
  std::optional<Point> PointerPosition() override;
  bool MovePointer(std::int32_t x, std::int32_t y) override;
  bool Button(MouseButton button, bool down) override;
  bool KeyEvent(Key key, bool down) override;
  std::uint32_t InputGapMs() const override { return kInputGapMs; }
  std::string StateLine() override;
  bool Running() override;

  struct Impl;

 private:
  explicit PortalBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvora
