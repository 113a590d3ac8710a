#pragma once
// The program's system service: the system's own (executable's folder, sounds) with pages
// opened in the user's default browser or mail program by the toolkit (wxLaunchDefaultBrowser:
// on Linux it starts the desktop's opener with the address as its one argument, no shell; on
// Windows the shell's default handler).
#include <string>

#include "platform/Platform.h"

namespace kelvora {

class WxSystemService : public SystemService {
 public:
  // system: the desktop's own service, which must outlive this one.
  explicit WxSystemService(SystemService& system) : system_(system) {}

  std::string ExecutableDir() override { return system_.ExecutableDir(); }
  void PlaySoundFile(const std::string& path) override { system_.PlaySoundFile(path); }
  // Opens an http, https or mailto address and returns at once; any other address, or one
  // with a blank or control character, is ignored. A browser that cannot be started changes
  // nothing.
  void OpenUrl(const std::string& url) override;

 private:
  SystemService& system_;
};

}  // namespace kelvora
