#pragma once
// The addresses the menu and the About box open, built from the configured web addresses, and
// the pre-filled mail of a bug report. No toolkit: every address is a plain value. A page of a
// site that is not configured (empty, as the maker's site is by default) is empty: none.
#include <string>
#include <string_view>

#include "platform/Types.h"
#include "settings/WebAddresses.h"

namespace kelvora {

// The "tab" value of a room command ("topics", "teens", "20s", "30s", "40s", "50"); empty for
// any other command.
std::string_view RoomTab(int command);

// GameSite + "/games/marivo?tab=" + tab.
std::string RoomPageUrl(const WebAddresses& web, std::string_view tab);

// The maker's home page: MakerSite + "/" (the About box's web-site link, "Website").
std::string MakerHomeUrl(const WebAddresses& web);
// The maker's support page: SupportSite + "/contact-support.php" (the contact link).
std::string SupportPageUrl(const WebAddresses& web);
// The pages of the support commands.
std::string FeatureRequestUrl(const WebAddresses& web);  // SupportSite + "/request-a-feature"
std::string InstructionsUrl(const WebAddresses& web);    // MakerSite + "/kelvora/instructions"
std::string ReferralUrl(const WebAddresses& web);        // MakerSite + "/kelvora/refer-a-friend"

// The page a command opens by itself (rooms, "Website", "Instructions", "Request a feature",
// command 32773); empty for the commands that open a window (About, bug report) and others.
std::string PageForCommand(int command, const WebAddresses& web);

// The link texts of the About box: the maker's site without its scheme (empty without one),
// and the support e-mail address.
std::string WebsiteLinkText(const WebAddresses& web);
std::string ContactLinkText(const WebAddresses& web);

// Every byte but the unreserved ones (letters, digits, "-._~") as %XX.
std::string PercentEncode(std::string_view text);

// "mailto:" + address + "?subject=" + subject + "&body=" + body, both percent-encoded, line
// breaks of the body as CR LF. The address must be one IsValidEmailAddress accepts.
std::string MailtoUrl(std::string_view address, std::string_view subject, std::string_view body);

inline constexpr const char* kBugReportSubject = "Kelvora 3.2 bug report";

// The mail a bug report opens: the user's text, then where the report was started from and
// the game window it was about (hexadecimal, or "none").
std::string BugReportMailUrl(const WebAddresses& web, std::string_view userText,
                             std::string_view place, WindowId gameWindow);

}  // namespace kelvora
