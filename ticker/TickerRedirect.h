#pragma once
// Addresses met on the way to the ticker file, for a download that follows redirects itself: the
// scheme an address names, and a Location header resolved against the address it came from.
#include <string>
#include <string_view>

namespace kelvora {

// The scheme of url in lower case ("http", "HTTPS://h/" gives "https"); empty when url starts
// with no scheme.
std::string UrlScheme(std::string_view url);

// location, as a server sent it, made absolute against base (an absolute http or https
// address): an address with a scheme is kept, "//host/..." takes base's scheme, "/path" base's
// host, "?query" base's path, and any other path is taken relative to base's folder, with "."
// and ".." resolved. The fragment is dropped.
std::string ResolveRedirect(std::string_view base, std::string_view location);

}  // namespace kelvora
