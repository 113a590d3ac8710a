/*
 * Turns a redirect target into an absolute address by working on the text alone. ResolveRedirect
 * cuts the fragment, then tries the forms of location from the most complete to the least,
 * borrowing from base whatever is missing. Dot segments are resolved only where a path is joined
 * to base's origin; the other forms keep theirs.
 */
#include "ticker/TickerRedirect.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kelvora {

namespace {

bool IsSchemeChar(char c, bool first) {
  // The cctype functions are undefined for negative values, which a plain char above 0x7F may be.
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || (!first && (std::isdigit(u) || c == '+' || c == '-' || c == '.'));
}

// How many characters of url the scheme takes, its ':' not counted; 0 when none.
std::size_t SchemeLength(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == ':') return i;
    if (!IsSchemeChar(url[i], i == 0)) return 0;
  }
  return 0;
}

std::string_view WithoutFragment(std::string_view url) {
  return url.substr(0, url.find('#'));
}

// The path with its "." and ".." segments resolved; a ".." above the root stays at the root.
std::string RemoveDotSegments(std::string_view path) {
  std::vector<std::string_view> kept;
  std::size_t start = 1;  // path starts with '/'
  bool trailingSlash = false;
  // With <= a path ending in '/' yields one last empty segment, which keeps its slash: "/a/"
  // splits into "a" and "" and is rebuilt as "/a/".
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == ".") {
      // A final "." or ".." names a folder, so "/a/b/.." becomes "/a/" and not "/a".
      trailingSlash = last;
    } else if (segment == "..") {
      if (!kept.empty()) kept.pop_back();
      trailingSlash = last;
    } else {
      kept.push_back(segment);
      trailingSlash = false;
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view segment : kept) {
    out += '/';
    out += segment;
  }
  if (trailingSlash || out.empty()) out += '/';
  return out;
}

}  // namespace

std::string UrlScheme(std::string_view url) {
  std::string scheme(url.substr(0, SchemeLength(url)));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

std::string ResolveRedirect(std::string_view base, std::string_view location) {
  location = WithoutFragment(location);
  if (SchemeLength(location) > 0) return std::string(location);
  base = WithoutFragment(base);
  const std::size_t schemeEnd = SchemeLength(base);  // base's ':'
  const std::string_view scheme = base.substr(0, schemeEnd + 1);
  if (location.starts_with("//")) return std::string(scheme) + std::string(location);
  // base's parts: "scheme://authority", then its path, then "?query".
  const std::size_t authorityStart = schemeEnd + 3;
  const std::size_t pathStart = std::min(base.find_first_of("/?", authorityStart), base.size());
  const std::string_view origin = base.substr(0, pathStart);
  const std::size_t queryStart = std::min(base.find('?', pathStart), base.size());
  std::string_view basePath = base.substr(pathStart, queryStart - pathStart);
  if (basePath.empty()) basePath = "/";
  // A location that was empty or only a fragment means base itself, its query included.
  if (location.empty()) return std::string(base);
  if (location.front() == '?')
    return std::string(origin) + std::string(basePath) + std::string(location);
  // The query is split off first so that dots and slashes inside it are left alone.
  const std::size_t locationQuery = std::min(location.find('?'), location.size());
  const std::string_view path = location.substr(0, locationQuery);
  const std::string_view query = location.substr(locationQuery);
  std::string merged;
  if (path.starts_with('/')) {
    merged = path;
  } else {
    // Keeps base's folder with its slash: "/a/b" and "../c" merge to "/a/../c", which resolves to
    // "/c".
    merged = basePath.substr(0, basePath.rfind('/') + 1);
    merged += path;
  }
  return std::string(origin) + RemoveDotSegments(merged) + std::string(query);
}

}  // namespace kelvora
