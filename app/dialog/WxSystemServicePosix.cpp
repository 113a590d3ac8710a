#include <wx/log.h>
#include <wx/utils.h>

#include "app/dialog/WxSystemService.h"
#include "platform/OpenableUrl.h"

namespace kelvora {

void WxSystemService::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) return;
  // A page that cannot be opened stays silent: the toolkit would report it in a message box.
  wxLogNull quiet;
  wxLaunchDefaultBrowser(wxString::FromUTF8(url));
}

}  // namespace kelvora
