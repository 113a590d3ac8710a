#include "platform/OpenableUrl.h"

namespace kelvora {

bool IsOpenableUrl(const std::string& url) {
  const bool known =
      url.starts_with("http://") || url.starts_with("https://") || url.starts_with("mailto:");
  if (!known) return false;
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace kelvora
