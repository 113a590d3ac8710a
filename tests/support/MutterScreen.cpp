#include "tests/support/MutterScreen.h"

#include <unistd.h>

#include <cstdio>

#include "platform/wayland/pipewire/PipeWireStream.h"
#include "tests/support/GnomeHeadless.h"
#include "tests/support/Process.h"

namespace kelvora::testing {

MutterScreen::MutterScreen(const GnomeHeadless& desktop, std::uint32_t node) {
  const int fd = desktop.ConnectPipeWire();
  if (fd < 0) {
    error_ = "no connection to the session's PipeWire";
    return;
  }
  stream_ = PipeWireStream::Open(fd, node, error_);
}

MutterScreen::~MutterScreen() = default;

DibImagePtr MutterScreen::Shot(std::chrono::milliseconds timeout) {
  if (!stream_) return nullptr;
  WaylandFrame frame;
  if (!stream_->LatestFrame(frame) &&
      !stream_->WaitForFrame(0, static_cast<std::uint32_t>(timeout.count()), frame)) {
    std::string reason;
    error_ = stream_->Ended(&reason) ? "the screen cast ended: " + reason : "no frame came";
    return nullptr;
  }
  DibImagePtr picture = MakePicture(frame.width, frame.height);
  if (!picture) return nullptr;
  for (std::int32_t y = 0; y < frame.height; ++y) {
    const std::uint8_t* from = frame.pixels.get() + static_cast<std::size_t>(y) * frame.stride;
    std::uint8_t* to = picture->TopRow(y);
    for (std::int32_t x = 0; x < frame.width; ++x, from += 4, to += 3) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  return picture;
}

std::uint64_t MutterScreen::Frames() {
  WaylandFrame frame;
  return stream_ && stream_->LatestFrame(frame) ? frame.sequence : 0;
}

bool MutterScreen::Screenshot(const std::string& pngPath) {
  const DibImagePtr picture = Shot();
  return picture && SavePng(*picture, pngPath);
}

bool SavePng(DibImage& picture, const std::string& pngPath) {
  const std::string bmp = pngPath + ".bmp";
  bool ok = picture.SaveToFile(bmp);
  if (ok) {
    std::string output;
    Child convert({"convert", bmp, pngPath});
    ok = convert.Finish(&output, std::chrono::seconds(30)) == 0 &&
         ::access(pngPath.c_str(), R_OK) == 0;
  }
  std::remove(bmp.c_str());
  return ok;
}

}  // namespace kelvora::testing
