// The web addresses of section "WEB": which values pass as site and e-mail addresses, and how a
// settings file with good, bad and missing values loads (bad ones fall back to the default and
// leave one line in "DebugLog.txt").
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/DebugLog.h"
#include "settings/SaveSettings.h"
#include "settings/Settings.h"
#include "settings/WebAddresses.h"
#include "tests/settings/TestFolder.h"

namespace kelvora {
namespace {

using settings_test::RecordingSystem;
using settings_test::Slurp;
using settings_test::TempFolder;
using settings_test::WriteText;

TEST(SiteAddress, AcceptsHostAndPortOnlyAndNormalizes) {
  struct Case {
    const char* text;
    const char* stored;  // "" when refused
  };
  const Case cases[] = {
      {"https://games.example.com", "https://games.example.com"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"HTTPS://Example.COM/", "https://Example.COM"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"https://a-b.c9.example:65535", "https://a-b.c9.example:65535"},
      {"http://localhost", "http://localhost"},
      // Other schemes, and no scheme at all.
      {"ftp://example.com", ""},
      {"file:///etc/passwd", ""},
      {"javascript://example.com", ""},
      {"mailto:x@example.com", ""},
      {"example.com", ""},
      {"//example.com", ""},
      // A path, a query, a fragment, a user name.
      {"https://example.com/news", ""},
      {"https://example.com//", ""},
      {"https://example.com?x=1", ""},
      {"https://example.com#top", ""},
      {"https://user@example.com", ""},
      {"https://user:pw@example.com", ""},
      {"https://evil.example@example.com", ""},
      // Blanks, control characters, non-ASCII bytes, backslashes.
      {"https://exa mple.com", ""},
      {"https://example.com\t", ""},
      {"https://example.com\r\nX: y", ""},
      {"https://ex\x7f"
       "ample.com",
       ""},
      {"https://b\xc3\xbc"
       "cher.example",
       ""},
      {"https://example.com\\x", ""},
      // Hosts and ports that are not.
      {"https://", ""},
      {"https://:80", ""},
      {"https://-bad.example", ""},
      {"https://bad-.example", ""},
      {"https://a..b", ""},
      {"https://under_score.example", ""},
      {"https://256.1.1.1", ""},
      {"https://1.2.3", ""},
      {"https://example.com:", ""},
      {"https://example.com:0", ""},
      {"https://example.com:65536", ""},
      {"https://example.com:80x", ""},
      {"https://example.com:80:81", ""},
      {"http://[::1", ""},
      {"http://[zz::1]", ""},
      {"http://[::1]x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeSiteAddress(c.text), c.stored) << c.text;
  const std::string longLabel = "https://" + std::string(64, 'a') + ".example";
  EXPECT_EQ(NormalizeSiteAddress(longLabel), "");
}

TEST(EmailAddress, PlainAddrSpecOnly) {
  for (const char* good : {"support@example.com", "first.last+kelvora@mail.example.org",
                           "o'brien@example.ie", "x@localhost"})
    EXPECT_TRUE(IsValidEmailAddress(good)) << good;
  for (const char* bad : {"",
                          "support",
                          "@example.com",
                          "support@",
                          "a@b@example.com",
                          "a b@example.com",
                          "a@example.com?cc=x@evil.example",
                          "a&body=x@example.com",
                          "a%20b@example.com",
                          "a/b@example.com",
                          "a#b@example.com",
                          "a{b}@example.com",
                          "a|b@example.com",
                          "a,b@example.com",
                          "a;b@example.com",
                          "a@example.com\n",
                          "a\r@example.com",
                          ".a@example.com",
                          "a.@example.com",
                          "a..b@example.com",
                          "a@-example.com",
                          "a@example..com",
                          "\"quoted\"@example.com",
                          "a@[127.0.0.1]",
                          "mailto:a@example.com"})
    EXPECT_FALSE(IsValidEmailAddress(bad)) << bad;
  EXPECT_FALSE(IsValidEmailAddress(std::string(65, 'a') + "@example.com"));
}

class WebSection : public ::testing::Test {
 protected:
  WebSection() : system_(dir_.Path()), platform_(MakePlatform()) { ResetDebugLog(); }
  ~WebSection() override { ResetDebugLog(); }
  Platform MakePlatform() {
    Platform p;
    p.system = &system_;
    return p;
  }
  std::string Ini() const { return dir_.File("Orvanti.ini"); }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    const std::string text = Slurp(dir_.File("DebugLog.txt"));
    if (text == "<none>") return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempFolder dir_;
  RecordingSystem system_;
  ScopedPlatform platform_;
};

TEST_F(WebSection, NoFileOrNoSectionGivesTheDefaultsQuietly) {
  EXPECT_EQ(LoadWebAddresses(), DefaultWebAddresses());
  WriteText(Ini(), "[SPEED]\nPlaySpeed:=4\n");
  EXPECT_EQ(LoadWebAddresses(), DefaultWebAddresses());
  EXPECT_TRUE(LogLines().empty());
  const WebAddresses d = DefaultWebAddresses();
  for (const std::string& site : {d.gameSite, d.supportSite})
    EXPECT_EQ(NormalizeSiteAddress(site), site);
  EXPECT_TRUE(IsValidEmailAddress(d.supportEmail));
  // No maker's site unless one is configured: a fresh install asks no host for news.
  EXPECT_EQ(d.makerSite, "");
  WriteText(Ini(), "[WEB]\nMakerSite:=http://127.0.0.1:8123/\n");
  EXPECT_EQ(LoadWebAddresses().makerSite, "http://127.0.0.1:8123");
}

TEST_F(WebSection, GoodValuesAreUsedAndBadOnesFallBackWithOneLogLineEach) {
  WriteText(dir_.File("DebugLog.txt"), "a line of the last run\n");
  WriteText(Ini(),
            "[WEB]\n"
            "GameSite:=http://127.0.0.1:8123/\n"
            "MakerSite:=https://maker.example.net/ticker\n"
            "SupportSite:=\"https://help.example.net\"\n"
            "SupportEmail:=help@example.net?subject=x\n");
  const WebAddresses web = LoadWebAddresses();
  EXPECT_EQ(web.gameSite, "http://127.0.0.1:8123");
  EXPECT_EQ(web.makerSite, DefaultWebAddresses().makerSite);
  EXPECT_EQ(web.supportSite, "https://help.example.net");
  EXPECT_EQ(web.supportEmail, DefaultWebAddresses().supportEmail);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u) << Slurp(dir_.File("DebugLog.txt"));
  EXPECT_NE(lines[0].find("MakerSite:"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("using none"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("SupportEmail:"), std::string::npos) << lines[1];
}

TEST_F(WebSection, EmptyAndControlCharacterValuesStayOneLogLine) {
  WriteText(Ini(), std::string("[WEB]\nGameSite:=\nMakerSite:=https://a.example\x1b[2J\n"));
  EXPECT_EQ(LoadWebAddresses(), DefaultWebAddresses());
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].find('\x1b'), std::string::npos) << "the escape reached the log";
  EXPECT_NE(lines[1].find("\\x1B"), std::string::npos) << lines[1];
}

TEST_F(WebSection, SavingTheOptionsLeavesTheSectionAsItWas) {
  const std::string web = "[WEB]\nGameSite:=http://127.0.0.1:9/\nSupportEmail:=x@example.org\n";
  WriteText(Ini(), web);
  ASSERT_TRUE(WriteSettingsFile(SettingsValues{}));
  const std::string after = Slurp(Ini());
  EXPECT_EQ(after.substr(0, web.size()), web);
  const WebAddresses loaded = LoadWebAddresses();
  EXPECT_EQ(loaded.gameSite, "http://127.0.0.1:9");
  EXPECT_EQ(loaded.supportEmail, "x@example.org");
}

}  // namespace
}  // namespace kelvora
