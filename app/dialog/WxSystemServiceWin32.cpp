#include "app/dialog/WxSystemService.h"

namespace kelvora {

void WxSystemService::OpenUrl(const std::string& url) {
  // The system's own service opens pages with the shell and shows nothing when it cannot
  // (Win32System); the toolkit's opener would report a failure in a message box.
  system_.OpenUrl(url);
}

}  // namespace kelvora
