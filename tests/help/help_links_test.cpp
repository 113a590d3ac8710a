// The addresses the menu and the About box open, and the pre-filled mail of a bug report.
#include <gtest/gtest.h>

#include <string>

#include "help/HelpUrls.h"
#include "help/MenuCommands.h"

namespace kelvora {
namespace {

// Compares the addresses built for help commands, the About box's links and the bug-report mail
// with literal strings, so a changed path, port or escape fails a test. Local() supplies the
// configured addresses; the two sites with ports and the "+" in the mail address show that these
// parts come through unaltered. The functions under test are called directly and only their
// results are examined, so no window, browser or mail program is needed.
WebAddresses Local() {
  return {.gameSite = "http://127.0.0.1:8080",
          .makerSite = "https://maker.example.net",
          .supportSite = "https://help.example.net:8443",
          .supportEmail = "bugs+kelvora@example.net"};
}

TEST(HelpLinks, EveryPageCommandOpensItsAddress) {
  struct Case {
    int command;
    const char* url;
  };
  const Case cases[] = {
      {kCmdRoomTopics, "http://127.0.0.1:8080/games/marivo?tab=topics"},
      {kCmdRoomTeens, "http://127.0.0.1:8080/games/marivo?tab=teens"},
      {kCmdRoom20s, "http://127.0.0.1:8080/games/marivo?tab=20s"},
      {kCmdRoom30s, "http://127.0.0.1:8080/games/marivo?tab=30s"},
      {kCmdRoom40s, "http://127.0.0.1:8080/games/marivo?tab=40s"},
      {kCmdRoom50, "http://127.0.0.1:8080/games/marivo?tab=50"},  // "50+" sends "50"
      {kCmdWebsite, "https://maker.example.net/"},
      {kCmdInstructions, "https://maker.example.net/kelvora/instructions"},
      {kCmdRequestFeature, "https://help.example.net:8443/request-a-feature"},
      {kCmdReferATovak, "https://maker.example.net/kelvora/refer-a-friend"},
      // Windows of their own, and commands that are not help commands: no page.
      {kCmdAbout, ""},
      {kCmdBugReport, ""},
      {kCmdProgramOptions, ""},
      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PageForCommand(c.command, Local()), c.url) << c.command;
  EXPECT_EQ(SupportPageUrl(Local()), "https://help.example.net:8443/contact-support.php");
  EXPECT_EQ(WebsiteLinkText(Local()), "maker.example.net");
  EXPECT_EQ(ContactLinkText(Local()), "bugs+kelvora@example.net");
}

TEST(HelpLinks, ASiteNotConfiguredHasNoPages) {
  // Starts from the full configuration, so an empty result can only come from the site cleared
  // next, while the other two sites must still give their pages.
  WebAddresses web = Local();
  web.makerSite.clear();  // as by default
  struct Case {
    int command;
    const char* url;
  };
  const Case cases[] = {
      {kCmdWebsite, ""},
      {kCmdInstructions, ""},
      {kCmdReferATovak, ""},
      {kCmdRoom20s, "http://127.0.0.1:8080/games/marivo?tab=20s"},
      {kCmdRequestFeature, "https://help.example.net:8443/request-a-feature"},
  };
  for (const Case& c : cases) EXPECT_EQ(PageForCommand(c.command, web), c.url) << c.command;
  EXPECT_EQ(MakerHomeUrl(web), "");
  EXPECT_EQ(WebsiteLinkText(web), "");
  // Cleared only after the loop, because its last two rows still need both sites. An unset site
  // must give an empty string, not a bare path such as "/contact-support.php".
  web.supportSite.clear();
  web.gameSite.clear();
  EXPECT_EQ(SupportPageUrl(web), "");
  EXPECT_EQ(PageForCommand(kCmdRequestFeature, web), "");
  EXPECT_EQ(PageForCommand(kCmdRoom20s, web), "");
}

TEST(HelpLinks, MailtoEncodesSubjectAndBodyAndBreaksLinesAsCrLf) {
  EXPECT_EQ(PercentEncode("a-Z_0.9~"), "a-Z_0.9~");
  EXPECT_EQ(PercentEncode("a b&c=d?e#f%g+h/"), "a%20b%26c%3Dd%3Fe%23f%25g%2Bh%2F");
  // Encoding goes byte by byte with uppercase hex digits, so a two-byte UTF-8 character becomes
  // two escapes.
  EXPECT_EQ(PercentEncode("\xc3\xbc\x01\x7f"), "%C3%BC%01%7F");
  // A lone \n, a \r\n pair and a lone \r each become one %0D%0A; the pair must not count as two
  // breaks.
  EXPECT_EQ(MailtoUrl("x@example.com", "Bug: 50% & more", "one\ntwo\r\nthree\rfour"),
            "mailto:x@example.com?subject=Bug%3A%2050%25%20%26%20more"
            "&body=one%0D%0Atwo%0D%0Athree%0D%0Afour");
  // What the user typed cannot add a recipient or a header.
  const std::string url = MailtoUrl("x@example.com", "s", "hi&cc=evil@example.org\n?bcc=a@b.c#x");
  EXPECT_EQ(url.find("&cc="), std::string::npos);
  EXPECT_EQ(url.find('?', 7), url.find("?subject="));
  EXPECT_EQ(url.find('#'), std::string::npos);
  EXPECT_EQ(url.find('\n'), std::string::npos);
}

TEST(HelpLinks, BugReportMailNamesItsPlaceAndTheGameWindow) {
  const std::string withWindow = BugReportMailUrl(Local(), "It stopped.", "hlpmenu", 0x2a00007);
  // Calling rfind with position 0 tests for a prefix: it yields 0 only if the mail starts with
  // this text. The typed words therefore come first, ahead of the added details.
  EXPECT_EQ(withWindow.rfind("mailto:bugs+kelvora@example.net?subject=Kelvora%203.2%20bug%20report"
                             "&body=It%20stopped.%0D%0A",
                             0),
            0u)
      << withWindow;
  EXPECT_NE(withWindow.find("Started%20from%3A%20hlpmenu"), std::string::npos) << withWindow;
  EXPECT_NE(withWindow.find("Game%20window%3A%200x2a00007"), std::string::npos) << withWindow;
  // Even with nothing typed the details are still added, and kNoWindow reads as "none" instead of
  // a hex number.
  const std::string without = BugReportMailUrl(Local(), "", "hlpmenu", kNoWindow);
  EXPECT_NE(without.find("Game%20window%3A%20none"), std::string::npos) << without;
}

}  // namespace
}  // namespace kelvora
