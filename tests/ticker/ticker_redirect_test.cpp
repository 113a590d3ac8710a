// Addresses on the way to the ticker file: the scheme an address names, and Location headers
// resolved against the address that sent them (the Windows download follows redirects itself).
#include <gtest/gtest.h>

#include <string>

#include "ticker/TickerRedirect.h"

namespace kelvora {
namespace {

TEST(TickerRedirect, NamesTheSchemeInLowerCase) {
  struct Case {
    const char* url;
    const char* scheme;
  };
  const Case cases[] = {
      {"http://h/x", "http"},
      {"HTTPS://h/x", "https"},
      {"HtTp://h", "http"},
      {"file:///etc/x", "file"},
      {"ftp://h/x", "ftp"},
      {"svn+ssh://h", "svn+ssh"},
      {"127.0.0.1:80/x", ""},
      {"/path", ""},
      {"", ""},
      {"1http://h", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlScheme(c.url), c.scheme) << c.url;
}

TEST(TickerRedirect, ResolvesALocationAgainstTheAddressThatSentIt) {
  const std::string base = "https://maker.test:8443/tickertext/ticker.txt?v=1#top";
  struct Case {
    const char* location;
    const char* resolved;
  };
  const Case cases[] = {
      {"http://other.test/news", "http://other.test/news"},
      {"HTTP://other.test/a#frag", "HTTP://other.test/a"},
      {"file:///etc/hostname", "file:///etc/hostname"},
      {"//mirror.test/t.txt", "https://mirror.test/t.txt"},
      {"/r1", "https://maker.test:8443/r1"},
      {"/a/./b/../c?q=1", "https://maker.test:8443/a/c?q=1"},
      {"news.txt", "https://maker.test:8443/tickertext/news.txt"},
      {"../up.txt", "https://maker.test:8443/up.txt"},
      {"../../../../top", "https://maker.test:8443/top"},
      {"sub/", "https://maker.test:8443/tickertext/sub/"},
      {".", "https://maker.test:8443/tickertext/"},
      {"?v=2", "https://maker.test:8443/tickertext/ticker.txt?v=2"},
      {"x.txt#part", "https://maker.test:8443/tickertext/x.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveRedirect(base, c.location), c.resolved) << c.location;
  // A site without a path resolves against its root.
  EXPECT_EQ(ResolveRedirect("http://127.0.0.1:8080", "r2"), "http://127.0.0.1:8080/r2");
  EXPECT_EQ(ResolveRedirect("http://127.0.0.1:8080?x", "/r2"), "http://127.0.0.1:8080/r2");
}

}  // namespace
}  // namespace kelvora
