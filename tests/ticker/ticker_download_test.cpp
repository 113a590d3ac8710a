// The ticker file fetched from real HTTP and HTTPS servers on loopback: what is served, what is
// refused (untrusted certificates, redirects down to http), and a server that never answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "tests/support/WebServer.h"
#include "ticker/TickerDownload.h"
#include "ticker/TickerFetch.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using testing::Served;
using testing::SilentServer;
using testing::WebServer;

constexpr std::size_t kMiB = 1 << 20;
const std::string kFile = "1/1/2020 8:00\n12/31/2037 8:00\n30\nALL\nHello from the maker\n";

class TickerDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Ok()); }
  std::string Url() const { return TickerUrl(server_.Site()); }
  WebServer server_;
};

TEST(TickerUrl, JoinsTheSiteAndThePath) {
  EXPECT_EQ(TickerUrl("https://www.example.com"), "https://www.example.com/tickertext/ticker.txt");
  EXPECT_EQ(TickerUrl("http://host:8080/"), "http://host:8080/tickertext/ticker.txt");
}

TEST_F(TickerDownloadTest, FetchesTheFileFreshEveryTime) {
  server_.Serve("/tickertext/ticker.txt", {.body = kFile});
  for (int i = 0; i < 2; ++i) {
    const TickerDownload d = DownloadTickerFile(Url());
    ASSERT_TRUE(d.Ok()) << d.detail;
    EXPECT_EQ(d.status, 200);
    EXPECT_EQ(d.body, kFile);
  }
  EXPECT_EQ(server_.Requests("/tickertext/ticker.txt"), 2);
  EXPECT_EQ(server_.LastCacheControl(), "no-cache");
}

TEST_F(TickerDownloadTest, AnErrorStatusIsAFailure) {
  TickerDownload d = DownloadTickerFile(Url());  // nothing served: 404
  EXPECT_EQ(d.error, TickerDownloadError::Http);
  EXPECT_EQ(d.status, 404);
  EXPECT_TRUE(d.body.empty());
  server_.Serve("/tickertext/ticker.txt", {.status = 500, .body = kFile});
  d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::Http);
  EXPECT_TRUE(d.body.empty());
}

TEST_F(TickerDownloadTest, TheSizeCapHoldsWithAndWithoutALength) {
  const std::string full(kMiB, 'x');
  server_.Serve("/tickertext/ticker.txt", {.body = full});
  EXPECT_EQ(DownloadTickerFile(Url()).body.size(), kMiB);
  server_.Serve("/tickertext/ticker.txt", {.body = full + "y"});
  EXPECT_EQ(DownloadTickerFile(Url()).error, TickerDownloadError::TooLarge);
  server_.Serve("/tickertext/ticker.txt", {.body = full + "y", .chunked = true});
  const TickerDownload d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::TooLarge) << d.detail;
  EXPECT_TRUE(d.body.empty());
  server_.Serve("/tickertext/ticker.txt", {.body = full, .chunked = true});
  EXPECT_EQ(DownloadTickerFile(Url()).body.size(), kMiB);
}

TEST_F(TickerDownloadTest, RedirectsOnlyToHttpAndAtMostThree) {
  const std::string path = "/tickertext/ticker.txt";
  // Three hops are followed.
  server_.Serve(path, {.status = 302, .location = "/r1"});
  server_.Serve("/r1", {.status = 301, .location = server_.Site() + "/r2"});
  server_.Serve("/r2", {.status = 307, .location = "/r3"});
  server_.Serve("/r3", {.body = kFile});
  TickerDownload d = DownloadTickerFile(Url());
  ASSERT_TRUE(d.Ok()) << d.detail;
  EXPECT_EQ(d.body, kFile);
  // A fourth is refused and never asked for.
  server_.Serve("/r3", {.status = 302, .location = "/r4"});
  server_.Serve("/r4", {.body = kFile});
  d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::Refused) << d.detail;
  EXPECT_EQ(server_.Requests("/r4"), 0);
  // Other schemes are refused, at the start and on a redirect.
  server_.Serve(path, {.status = 302, .location = "file:///etc/hostname"});
  d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::Refused) << d.detail;
  EXPECT_TRUE(d.body.empty());
  EXPECT_EQ(DownloadTickerFile("file:///etc/hostname").error, TickerDownloadError::Refused);
  EXPECT_EQ(DownloadTickerFile("ftp://127.0.0.1/x").error, TickerDownloadError::Refused);
}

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
}

TEST(TickerDownloadSilent, AServerThatNeverAnswersTimesOut) {
  SilentServer silent;
  ASSERT_TRUE(silent.Ok());
  const TickerDownload d =
      DownloadTickerFile(TickerUrl(silent.Site()), {.timeout = std::chrono::milliseconds(300)});
  EXPECT_EQ(d.error, TickerDownloadError::TimedOut) << d.detail;
}

TEST(TickerDownloadSilent, TheStopFlagEndsAHangingDownload) {
  SilentServer silent;
  ASSERT_TRUE(silent.Ok());
  std::atomic<bool> stop{false};
  // The time-out is far away: only the flag can end this download.
  auto pending = std::async(std::launch::async, [&] {
    return DownloadTickerFile(TickerUrl(silent.Site()), {.timeout = std::chrono::hours(1)}, &stop);
  });
  stop = true;
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(pending.get().error, TickerDownloadError::Stopped);
}

TEST_F(TickerDownloadTest, TheWorkerReportsWhatTheTickerEndsWith) {
  const auto fetch = [&] {
    std::promise<TickerFetchResult> promise;
    auto future = promise.get_future();
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id worker;
    StartTickerFetch(Url(), {}, [&](TickerFetchResult r) {
      worker = std::this_thread::get_id();
      promise.set_value(std::move(r));
    });
    TickerFetchResult result = future.get();
    EXPECT_NE(worker, caller);
    return result;
  };
  TickerFetchResult r = fetch();  // 404
  EXPECT_EQ(r.status, kTickerDownloadFailed);
  EXPECT_TRUE(r.entries.empty());
  server_.Serve("/tickertext/ticker.txt", {.body = "\r\n1/1/2020 8:00\n"});
  r = fetch();
  EXPECT_EQ(r.status, kTickerFileEmpty);
  server_.Serve("/tickertext/ticker.txt", {.body = kFile});
  r = fetch();
  EXPECT_EQ(r.status, "");
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].text, "Hello from the maker");
}

}  // namespace
}  // namespace kelvora
