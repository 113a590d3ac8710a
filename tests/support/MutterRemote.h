#pragma once
// The test's own hand and eyes on a headless GNOME desktop: a session of mutter's own remote
// desktop (org.gnome.Mutter.RemoteDesktop) with a screen cast of the monitor
// (org.gnome.Mutter.ScreenCast) tied to it. The pointer moves in the monitor's pixels, buttons
// and keys are pressed as a user's would be; the cast's PipeWire node gives screenshots
// (MutterScreen). mutter grants these to any client of its session bus without asking; only
// tests use them, never the program. Library `kelvora_test_gnome`.
#include <chrono>
#include <cstdint>
#include <string>

#include "tests/support/GlibPtr.h"

namespace kelvora::testing {

class GnomeHeadless;

// Linux input button codes (linux/input-event-codes.h).
inline constexpr int kLeftButton = 0x110;
inline constexpr int kRightButton = 0x111;

class MutterRemote {
 public:
  // Creates and starts the session on that desktop's monitor.
  explicit MutterRemote(GnomeHeadless& desktop);
  // Stops the session.
  ~MutterRemote();
  MutterRemote(const MutterRemote&) = delete;
  MutterRemote& operator=(const MutterRemote&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  // The PipeWire node of the monitor's screen cast (0 before it came).
  std::uint32_t Node() const { return node_; }

  // The pointer to (x, y) of the monitor.
  bool MoveTo(double x, double y);
  bool Button(bool down, int button = kLeftButton);
  // Moves, presses and releases with a gap between each (the compositor drops a press that
  // follows its motion too closely).
  bool Click(double x, double y, int button = kLeftButton);
  // A key by its X keysym (0xffe3: Control_L), pressed or released.
  bool Key(std::uint32_t keysym, bool down);
  // Pressed and released.
  bool Tap(std::uint32_t keysym);
  // The gap Click leaves between its events.
  static constexpr std::chrono::milliseconds kGap{40};

 private:
  bool Notify(const char* method, GVariant* params);
  GnomeHeadless& desktop_;
  std::string remote_;  // the remote-desktop session's object path
  std::string cast_;    // the screen-cast session's
  std::string stream_;  // the monitor stream's
  std::uint32_t node_ = 0;
  bool ok_ = false;
  std::string error_;
};

}  // namespace kelvora::testing
