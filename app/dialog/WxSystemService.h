#pragma once
// The program's system service: the system's own (executable's folder, sounds) with pages
// opened in the user's default browser or mail program: on Linux by the toolkit
// (wxLaunchDefaultBrowser starts the desktop's opener with the address as its one argument, no
// shell; WxSystemServicePosix.cpp), on Windows by the system's own service (the shell's default
// handler, with no error window; WxSystemServiceWin32.cpp). A failure shows nothing.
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
