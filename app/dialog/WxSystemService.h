#pragma once
// The program's system service: the Linux one (executable's folder, sounds) with pages opened
// in the user's default browser or mail program by the toolkit (wxLaunchDefaultBrowser, which
// starts the desktop's opener with the address as its one argument: no shell).
#include <string>

#include "platform/sound/LinuxSystem.h"

namespace kelvora {

class WxSystemService : public LinuxSystem {
 public:
  // Opens an http, https or mailto address and returns at once; any other address, or one
  // with a blank or control character, is ignored. A browser that cannot be started changes
  // nothing.
  void OpenUrl(const std::string& url) override;
};

// Whether OpenUrl passes url on.
bool IsOpenableUrl(const std::string& url);

}  // namespace kelvora
