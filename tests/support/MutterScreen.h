#pragma once
// Screenshots of a headless GNOME desktop's monitor: the frames of the test's own mutter screen
// cast (MutterRemote::Node) taken over the session's PipeWire daemon through Kelvora's own
// PipeWire stream (platform/wayland/pipewire), as pictures or PNG files. Library
// `kelvora_test_gnome`.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "image/DibImage.h"

namespace kelvora {
class PipeWireStream;
}

namespace kelvora::testing {

class GnomeHeadless;

class MutterScreen {
 public:
  // Connects to the node on the desktop's PipeWire daemon.
  MutterScreen(const GnomeHeadless& desktop, std::uint32_t node);
  ~MutterScreen();
  MutterScreen(const MutterScreen&) = delete;
  MutterScreen& operator=(const MutterScreen&) = delete;

  bool Ok() const { return stream_ != nullptr; }
  const std::string& Error() const { return error_; }

  // The monitor as it shows now (the newest frame: mutter sends one whenever the screen
  // changes), waiting for the first; null when none came in time or the stream ended.
  DibImagePtr Shot(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // How many frames have come so far (mutter sends one whenever the screen changes).
  std::uint64_t Frames();
  // The same, written as a PNG file (through ImageMagick); true when it was written.
  bool Screenshot(const std::string& pngPath);

 private:
  std::unique_ptr<PipeWireStream> stream_;
  std::string error_;
};

// Writes a picture as a PNG file (a BMP beside it converted by ImageMagick, then removed).
bool SavePng(DibImage& picture, const std::string& pngPath);

}  // namespace kelvora::testing
