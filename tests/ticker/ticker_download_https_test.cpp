// The ticker file fetched from an https server on loopback with a certificate made for the
// test: refused unless the download trusts it for this host, and redirects that would lower
// the scheme refused.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestCertificate.h"
#include "tests/support/WebServer.h"
#include "ticker/TickerDownload.h"

namespace kelvora {
namespace {

using testing::WebServer;

const std::string kFile = "1/1/2020 8:00\n12/31/2037 8:00\n30\nALL\nHello from the maker\n";

// An https server on loopback whose certificate is its own authority, and a plain http one.
class TickerHttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(certificate_.Ok());
    ASSERT_TRUE(https_.Ok());
    ASSERT_TRUE(http_.Ok());
    https_.Serve("/news", {.body = kFile});
    http_.Serve("/news", {.body = kFile});
  }
  // The download trusting the https server's certificate and no other.
  TickerDownloadOptions Trusting() const {
    return {.trustedAuthorities = certificate_.certificatePem};
  }
  const testing::TestCertificate certificate_ = testing::MakeTestCertificate("127.0.0.1");
  WebServer https_{certificate_};
  WebServer http_;
};

TEST_F(TickerHttpsTest, OnlyACertificateTheDownloadTrustsForThisHostIsAccepted) {
  const testing::TestCertificate stranger = testing::MakeTestCertificate("127.0.0.1");
  const testing::TestCertificate otherName = testing::MakeTestCertificate("localhost");
  ASSERT_TRUE(stranger.Ok() && otherName.Ok());
  WebServer misnamed(otherName);
  ASSERT_TRUE(misnamed.Ok());
  misnamed.Serve("/news", {.body = kFile});
  struct Case {
    const char* name;
    const WebServer& server;
    std::string authorities;  // empty: the system's
    bool ok;
  };
  const Case cases[] = {
      {"its own authority given", https_, certificate_.certificatePem, true},
      {"the system's authorities", https_, "", false},
      {"another authority", https_, stranger.certificatePem, false},
      {"trusted, but for another host name", misnamed, otherName.certificatePem, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = c.server.Requests("/news");
    const TickerDownload d =
        DownloadTickerFile(c.server.Site() + "/news", {.trustedAuthorities = c.authorities});
    if (c.ok) {
      ASSERT_TRUE(d.Ok()) << d.detail;
      EXPECT_EQ(d.body, kFile);
      EXPECT_EQ(c.server.Requests("/news"), before + 1);
    } else {
      EXPECT_EQ(d.error, TickerDownloadError::Transfer) << d.detail;
      EXPECT_TRUE(d.body.empty());
      EXPECT_EQ(c.server.Requests("/news"), before) << "a request went over the untrusted line";
    }
  }
}

TEST_F(TickerHttpsTest, ARedirectNeverLowersTheScheme) {
  const std::string path = "/tickertext/ticker.txt";
  const std::string httpsSite = https_.Site();
  std::string upperHttps = httpsSite;
  upperHttps.replace(0, 5, "HTTPS");
  struct Case {
    const char* name;
    WebServer& from;
    std::string startSite;  // the first URL's site (the server's, maybe spelt otherwise)
    std::string location;
    bool ok;
  };
  const Case cases[] = {
      {"https to https", https_, httpsSite, httpsSite + "/news", true},
      {"https to a path of its own", https_, httpsSite, "/news", true},
      {"https to http", https_, httpsSite, http_.Site() + "/news", false},
      {"HTTPS to http", https_, upperHttps, http_.Site() + "/news", false},
      {"https to HTTP", https_, httpsSite, "HTTP" + http_.Site().substr(4) + "/news", false},
      {"http to https", http_, http_.Site(), httpsSite + "/news", true},
      {"http to http", http_, http_.Site(), http_.Site() + "/news", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.from.Serve(path, {.status = 302, .location = c.location});
    const int httpBefore = http_.Requests("/news");
    const TickerDownload d = DownloadTickerFile(c.startSite + path, Trusting());
    if (c.ok) {
      ASSERT_TRUE(d.Ok()) << d.detail;
      EXPECT_EQ(d.body, kFile);
    } else {
      EXPECT_EQ(d.error, TickerDownloadError::Refused) << d.detail;
      EXPECT_TRUE(d.body.empty());
      EXPECT_EQ(http_.Requests("/news"), httpBefore) << "the http address was asked";
    }
  }
  // Once on https, a later hop may not go back to http either.
  https_.Serve("/hop", {.status = 302, .location = http_.Site() + "/news"});
  http_.Serve(path, {.status = 302, .location = httpsSite + "/hop"});
  const int httpBefore = http_.Requests("/news");
  const TickerDownload d = DownloadTickerFile(http_.Site() + path, Trusting());
  EXPECT_EQ(d.error, TickerDownloadError::Refused) << d.detail;
  EXPECT_EQ(http_.Requests("/news"), httpBefore) << "the http address was asked";
}

}  // namespace
}  // namespace kelvora
