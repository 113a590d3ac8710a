/*
 * Appends kTickerPath to the site address after removing every trailing slash, however many there
 * are.
 */
#include <string>
#include <string_view>

#include "ticker/TickerDownload.h"

namespace kelvora {

std::string TickerUrl(std::string_view makerSite) {
  while (!makerSite.empty() && makerSite.back() == '/') makerSite.remove_suffix(1);
  std::string url(makerSite);
  url += kTickerPath;
  return url;
}

}  // namespace kelvora
