#pragma once
// The system service on Windows: the executable's folder (UTF-8, '/' between folders, ending
// in '/', as every path inside Kelvora), a WAV file played in the background, and web and mail
// addresses opened by the shell's default handler. Includes no Windows header.
#include <string>

#include "platform/StdServices.h"

namespace kelvora {

class Win32System : public ProcSystem {
 public:
  // PlaySoundW, asynchronous, with no default sound in place of a missing file: silent on any
  // failure. An empty path stops nothing and plays nothing.
  void PlaySoundFile(const std::string& path) override;
  // ShellExecuteExW "open" for the addresses IsOpenableUrl (platform/OpenableUrl.h) allows; every
  // other one is ignored. Returns once the shell has taken it; a failure shows nothing (no
  // error window) and changes nothing.
  void OpenUrl(const std::string& url) override;
};

}  // namespace kelvora
