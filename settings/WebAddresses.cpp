#include "settings/WebAddresses.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/DebugLog.h"
#include "settings/Config.h"

namespace kelvora {

namespace {

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A DNS name: labels of 1..63 letters, digits and '-', not starting or ending with '-';
// at most 253 characters; a single trailing dot is not accepted.
bool IsDnsName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!IsAlpha(c) && !IsDigit(c) && c != '-') return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // The last label of a name is not all digits (that would be a malformed IPv4 address).
  const std::string_view last = host.substr(host.rfind('.') + 1);
  return !std::all_of(last.begin(), last.end(), IsDigit);
}

bool IsIpv4(std::string_view host) {
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view part =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty() || part.size() > 3) return false;
    if (!std::all_of(part.begin(), part.end(), IsDigit)) return false;
    if (part.size() > 1 && part.front() == '0') return false;
    if (std::stoi(std::string(part)) > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

// "[...]": hex digits, ':' and '.' (an embedded IPv4 tail), with at least two colons.
bool IsBracketedIpv6(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  const std::string_view inner = host.substr(1, host.size() - 2);
  if (inner.size() > 45) return false;
  int colons = 0;
  for (char c : inner) {
    if (c == ':')
      ++colons;
    else if (!IsHex(c) && c != '.')
      return false;
  }
  return colons >= 2 && inner.find(":::") == std::string_view::npos;
}

bool IsPort(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), IsDigit)) return false;
  const int value = std::stoi(std::string(port));
  return value >= 1 && value <= 65535;
}

// The value as one printable line for the log: bytes outside 0x20..0x7E as \xNN, at most
// 200 characters of it.
std::string Printable(std::string_view text) {
  std::string out;
  for (char ch : text.substr(0, 200)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += ch;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  if (text.size() > 200) out += "...";
  return out;
}

// A sentinel no address can be: tells an absent key from a present one.
constexpr const char* kAbsent = "\x01";

}  // namespace

WebAddresses DefaultWebAddresses() {
  // No maker's site: a fresh install asks no host for news at each start.
  return {.gameSite = "https://games.example.com",
          .makerSite = "",
          .supportSite = "https://support.example.com",
          .supportEmail = "support@example.com"};
}

std::string NormalizeSiteAddress(std::string_view text) {
  std::string scheme;
  std::size_t at = text.find("://");
  if (at == std::string_view::npos) return {};
  for (char c : text.substr(0, at)) scheme += static_cast<char>(std::tolower(c));
  if (scheme != "http" && scheme != "https") return {};
  std::string_view rest = text.substr(at + 3);
  // One trailing '/' is the same address; any other path, a query or a fragment is not.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty()) return {};
  for (char ch : rest) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F) return {};  // blanks, controls and non-ASCII bytes
    if (ch == '/' || ch == '?' || ch == '#' || ch == '@' || ch == '\\') return {};
  }
  std::string_view host = rest;
  std::string_view port;
  bool hasPort = false;
  if (rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return {};
    host = rest.substr(0, close + 1);
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return {};
      port = after.substr(1);
      hasPort = true;
    }
    if (!IsBracketedIpv6(host)) return {};
  } else {
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
      hasPort = true;
    }
    if (!IsIpv4(host) && !IsDnsName(host)) return {};
  }
  if (hasPort && !IsPort(port)) return {};
  return scheme + "://" + std::string(rest);
}

bool IsValidEmailAddress(std::string_view text) {
  if (text.empty() || text.size() > 254) return false;
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::string_view local = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (local.empty() || local.size() > 64) return false;
  if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos)
    return false;
  // The marks a mailto: address may carry unencoded (unreserved and sub-delimiters), less '&'
  // and the brackets, commas and semicolons that a mail program reads as list syntax.
  constexpr std::string_view kLocalMarks = ".!$'*+-=_~";
  for (char c : local)
    if (!IsAlpha(c) && !IsDigit(c) && kLocalMarks.find(c) == std::string_view::npos) return false;
  return IsDnsName(domain);
}

WebAddresses LoadWebAddresses() {
  using namespace web_keys;
  const CConfig config;
  WebAddresses web = DefaultWebAddresses();
  auto read = [&](const char* key, std::string& value, bool email) {
    const std::string text = config.GetString(kWeb, key, kAbsent);
    if (text == kAbsent) return;
    const std::string good =
        email ? (IsValidEmailAddress(text) ? text : std::string()) : NormalizeSiteAddress(text);
    if (!good.empty()) {
      value = good;
      return;
    }
    WriteDebugLog("Orvanti.ini [%s] %s \"%s\" is not a valid %s; using %s", kWeb, key,
                  Printable(text).c_str(), email ? "e-mail address" : "http(s) address",
                  value.empty() ? "none" : value.c_str());
  };
  read(kGameSite, web.gameSite, false);
  read(kMakerSite, web.makerSite, false);
  read(kSupportSite, web.supportSite, false);
  read(kSupportEmail, web.supportEmail, true);
  return web;
}

}  // namespace kelvora
