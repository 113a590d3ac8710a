#pragma once
// The web addresses Kelvora uses: the game site's room pages, the maker's home page (also the
// news ticker's host), the maker's support pages and the support e-mail address. They are
// configuration values in section "WEB" of "Orvanti.ini", read once at start-up; the options
// dialog never writes them. A value that is not a plain address is ignored with one line in
// "DebugLog.txt", and the default stands. The maker's site has no default: until one is
// configured there is no news ticker and no maker's page to open.
#include <string>
#include <string_view>

namespace kelvora {

struct WebAddresses {
  std::string gameSite;      // "https://host[:port]", no trailing '/'
  std::string makerSite;     // likewise; empty when none is configured
  std::string supportSite;   // likewise
  std::string supportEmail;  // a plain local@domain address

  bool operator==(const WebAddresses&) const = default;
};

namespace web_keys {
inline constexpr const char* kWeb = "WEB";
inline constexpr const char* kGameSite = "GameSite:";
inline constexpr const char* kMakerSite = "MakerSite:";
inline constexpr const char* kSupportSite = "SupportSite:";
inline constexpr const char* kSupportEmail = "SupportEmail:";
}  // namespace web_keys

// Addresses under the reserved example domain, and no maker's site (empty).
WebAddresses DefaultWebAddresses();

// The site address in its stored form (scheme in lower case, no trailing '/'), or empty when
// text is not an http or https URL made of a host and an optional port: no user name or
// password, no path beyond one '/', no query or fragment, no blank or control character. A
// host is a DNS name (letters, digits and '-' in labels of at most 63 characters), a dotted
// IPv4 address or an IPv6 address in brackets; a port is 1..65535.
std::string NormalizeSiteAddress(std::string_view text);

// Whether text is a plain e-mail address that can go into a mailto: URL as it stands:
// local@domain with a dot-atom local part of letters, digits and ".!$'*+-=_~" (no '?', '&',
// '%', '/', '#' or other marks a URL would need encoded), and a DNS-name domain; at most 254
// characters.
bool IsValidEmailAddress(std::string_view text);

// Reads section "WEB" of the settings file through CConfig. An absent key gives its default
// quietly; a value that does not pass the checks above gives the default and one line in
// "DebugLog.txt" naming the key.
WebAddresses LoadWebAddresses();

}  // namespace kelvora
