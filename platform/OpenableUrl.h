#pragma once
// Which addresses a system service may hand to the desktop to open: http, https and mailto
// only, with no blank or control character anywhere (nothing that a browser's or mail
// program's command line could take for a second argument or an option). Every system
// service's OpenUrl asks this first.
#include <string>

namespace kelvora {

bool IsOpenableUrl(const std::string& url);

}  // namespace kelvora
