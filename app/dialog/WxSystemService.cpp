/*
 * Passes an address to the default browser only once IsOpenableUrl has accepted it.
 */
#include "app/dialog/WxSystemService.h"

#include <wx/utils.h>

#include "platform/OpenableUrl.h"

namespace kelvora {

void WxSystemService::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) return;
  wxLaunchDefaultBrowser(wxString::FromUTF8(url));
}

}  // namespace kelvora
