#pragma once
// The system service of the real desktop.
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace kelvora {

class LinuxSystem : public SystemService {
 public:
  LinuxSystem();
  ~LinuxSystem() override;
  LinuxSystem(const LinuxSystem&) = delete;
  LinuxSystem& operator=(const LinuxSystem&) = delete;

  // Folder of /proc/self/exe, ending in '/'.
  std::string ExecutableDir() override;
  // Starts playing a WAV file through the desktop's sound server and returns at once. No
  // sound device, a missing or unplayable file or an empty path: nothing happens.
  void PlaySoundFile(const std::string& path) override;
  // Does nothing here: the program's toolkit layer opens pages (app/dialog/WxSystemService.h).
  void OpenUrl(const std::string&) override {}

 private:
  struct Sound;  // the canberra context, made on first use
  std::unique_ptr<Sound> sound_;
  bool soundFailed_ = false;
};

}  // namespace kelvora
