/*
 * Turns command ids and configured addresses into the strings a browser or mail program is given.
 * PageForCommand tries the room table first and then the fixed support pages; each page goes
 * through SitePage, so an unset site yields an empty string instead of a bare path.
 * BugReportMailUrl puts the report text together and leaves line breaks and encoding to MailtoUrl,
 * which relies on PercentEncode.
 */
#include "help/HelpUrls.h"

#include <cstdio>

#include "help/MenuCommands.h"

namespace kelvora {

namespace {
struct Room {
  int command;
  const char* tab;
};
// RoomTab, and through it PageForCommand and RunHelpCommand, tells a room command by this table. A
// tab must not be empty, since an empty result means the command is no room.
constexpr Room kRooms[] = {
    {kCmdRoomTopics, "topics"}, {kCmdRoomTeens, "teens"}, {kCmdRoom20s, "20s"},
    {kCmdRoom30s, "30s"},       {kCmdRoom40s, "40s"},     {kCmdRoom50, "50"},
};

// A page of site; none when no site is configured (a path alone is no address).
std::string SitePage(const std::string& site, std::string_view path) {
  return site.empty() ? std::string() : site + std::string(path);
}
}  // namespace

std::string_view RoomTab(int command) {
  for (const Room& room : kRooms)
    if (room.command == command) return room.tab;
  return {};
}

std::string RoomPageUrl(const WebAddresses& web, std::string_view tab) {
  return SitePage(web.gameSite, "/games/marivo?tab=" + PercentEncode(tab));
}

std::string MakerHomeUrl(const WebAddresses& web) {
  return SitePage(web.makerSite, "/");
}
std::string SupportPageUrl(const WebAddresses& web) {
  return SitePage(web.supportSite, "/contact-support.php");
}
std::string FeatureRequestUrl(const WebAddresses& web) {
  return SitePage(web.supportSite, "/request-a-feature");
}
std::string InstructionsUrl(const WebAddresses& web) {
  return SitePage(web.makerSite, "/kelvora/instructions");
}
std::string ReferralUrl(const WebAddresses& web) {
  return SitePage(web.makerSite, "/kelvora/refer-a-friend");
}

std::string PageForCommand(int command, const WebAddresses& web) {
  if (const std::string_view tab = RoomTab(command); !tab.empty()) return RoomPageUrl(web, tab);
  switch (command) {
    case kCmdWebsite:
      return MakerHomeUrl(web);
    case kCmdInstructions:
      return InstructionsUrl(web);
    case kCmdRequestFeature:
      return FeatureRequestUrl(web);
    case kCmdReferATovak:
      return ReferralUrl(web);
    default:
      return {};
  }
}

std::string WebsiteLinkText(const WebAddresses& web) {
  // The text starts after the three characters of the separator: with a five-letter scheme, find
  // gives 5 and the text begins at 8. An address without a scheme is shown whole.
  const std::size_t at = web.makerSite.find("://");
  return at == std::string::npos ? web.makerSite : web.makerSite.substr(at + 3);
}
std::string ContactLinkText(const WebAddresses& web) {
  return web.supportEmail;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Unsigned, because a byte above 127 can be negative as a char, and c >> 4 would then index
    // outside kHex. The byte 0xE9 gives 14 and 9, so %E9.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string MailtoUrl(std::string_view address, std::string_view subject, std::string_view body) {
  // Line breaks of any kind become CR LF, as mail wants them.
  std::string crlf;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r') {
      // Steps over the LF of a CR LF pair so that the pair counts as one break: CR LF LF gives two
      // breaks, not three.
      if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
      crlf += "\r\n";
    } else if (body[i] == '\n') {
      crlf += "\r\n";
    } else {
      crlf += body[i];
    }
  }
  return "mailto:" + std::string(address) + "?subject=" + PercentEncode(subject) +
         "&body=" + PercentEncode(crlf);
}

std::string BugReportMailUrl(const WebAddresses& web, std::string_view userText,
                             std::string_view place, WindowId gameWindow) {
  std::string window = "none";
  if (gameWindow != kNoWindow) {
    // Room for "0x", the 16 digits of a 64-bit value and the closing zero, 19 characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(gameWindow));
    window = buf;
  }
  std::string body(userText);
  body += "\n\n-- \nKelvora 3.2 - Zentro version\nStarted from: ";
  body += place;
  body += "\nGame window: " + window + "\n";
  return MailtoUrl(web.supportEmail, kBugReportSubject, body);
}

}  // namespace kelvora
