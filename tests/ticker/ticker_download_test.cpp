// The ticker file fetched from a real HTTP server on loopback: what is served, what is refused,
// and a server that never answers. Built for Linux and Windows; the https cases are in
// ticker_download_https_test.cpp (Linux) and ticker_download_win32_test.cpp (Windows).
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

// The size cap under test: a body of exactly this many bytes is accepted, one byte more is
// refused.
constexpr std::size_t kMiB = 1 << 20;
// A well-formed file with one entry, whose text is the last line.
const std::string kFile = "1/1/2020 8:00\n12/31/2037 8:00\n30\nALL\nHello from the maker\n";

// GoogleTest builds a new fixture for each test, so every test has its own server, with nothing
// served and request counts at zero.
class TickerDownloadTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
  // working server.
  void SetUp() override { ASSERT_TRUE(server_.Ok()); }
  std::string Url() const { return TickerUrl(server_.Site()); }
  WebServer server_;
};

TEST(TickerUrl, JoinsTheSiteAndThePath) {
  EXPECT_EQ(TickerUrl("https://www.example.com"), "https://www.example.com/tickertext/ticker.txt");
  // A site that already ends in a slash must not give a double one.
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
  // Both downloads have to reach the server; an answer from a cache on the way would leave this at
  // 1.
  EXPECT_EQ(server_.Requests("/tickertext/ticker.txt"), 2);
  EXPECT_EQ(server_.LastCacheControl(), "no-cache");
}

TEST_F(TickerDownloadTest, AnErrorStatusIsAFailure) {
  TickerDownload d = DownloadTickerFile(Url());  // nothing served: 404
  EXPECT_EQ(d.error, TickerDownloadError::Http);
  EXPECT_EQ(d.status, 404);
  EXPECT_TRUE(d.body.empty());
  // The body is a perfectly good ticker file, to show that the status alone decides and the text
  // is dropped.
  server_.Serve("/tickertext/ticker.txt", {.status = 500, .body = kFile});
  d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::Http);
  EXPECT_TRUE(d.body.empty());
}

TEST_F(TickerDownloadTest, TheSizeCapHoldsWithAndWithoutALength) {
  const std::string full(kMiB, 'x');
  server_.Serve("/tickertext/ticker.txt", {.body = full});
  // The limit is inclusive.
  EXPECT_EQ(DownloadTickerFile(Url()).body.size(), kMiB);
  server_.Serve("/tickertext/ticker.txt", {.body = full + "y"});
  EXPECT_EQ(DownloadTickerFile(Url()).error, TickerDownloadError::TooLarge);
  // A chunked answer announces no length, so the excess can only be noticed by counting bytes as
  // they arrive.
  server_.Serve("/tickertext/ticker.txt", {.body = full + "y", .chunked = true});
  const TickerDownload d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::TooLarge) << d.detail;
  // What had arrived before the cap was passed is not handed out as a shortened file.
  EXPECT_TRUE(d.body.empty());
  server_.Serve("/tickertext/ticker.txt", {.body = full, .chunked = true});
  EXPECT_EQ(DownloadTickerFile(Url()).body.size(), kMiB);
}

TEST_F(TickerDownloadTest, RedirectsOnlyToHttpAndAtMostThree) {
  const std::string path = "/tickertext/ticker.txt";
  // Three hops are followed.
  server_.Serve(path, {.status = 302, .location = "/r1"});
  // An absolute address between relative ones, and a different redirect status at each hop, so all
  // of these forms have to be followed.
  server_.Serve("/r1", {.status = 301, .location = server_.Site() + "/r2"});
  server_.Serve("/r2", {.status = 307, .location = "/r3"});
  server_.Serve("/r3", {.body = kFile});
  TickerDownload d = DownloadTickerFile(Url());
  ASSERT_TRUE(d.Ok()) << d.detail;
  EXPECT_EQ(d.body, kFile);
  // A fourth is refused and never asked for.
  server_.Serve("/r3", {.status = 302, .location = "/r4"});
  // Serving a good file here makes sure that the failure comes from the hop limit and not from a
  // 404.
  server_.Serve("/r4", {.body = kFile});
  d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::Refused) << d.detail;
  EXPECT_EQ(server_.Requests("/r4"), 0);
  // Other schemes are refused, at the start and on a redirect.
  server_.Serve(path, {.status = 302, .location = "file:///etc/hostname"});
  d = DownloadTickerFile(Url());
  EXPECT_EQ(d.error, TickerDownloadError::Refused) << d.detail;
  EXPECT_TRUE(d.body.empty());
  // The first address is held to the same rule as a redirect, so a local file cannot be read this
  // way.
  EXPECT_EQ(DownloadTickerFile("file:///etc/hostname").error, TickerDownloadError::Refused);
  EXPECT_EQ(DownloadTickerFile("ftp://127.0.0.1/x").error, TickerDownloadError::Refused);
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
  // The flag and the server are declared before the future. The lambda refers to both, and the
  // future of std::async waits in its destructor, so they outlive the download.
  std::atomic<bool> stop{false};
  // The time-out is far away: only the flag can end this download.
  auto pending = std::async(std::launch::async, [&] {
    return DownloadTickerFile(TickerUrl(silent.Site()), {.timeout = std::chrono::hours(1)}, &stop);
  });
  // The flag may go up before the download has started or while it is waiting; either way it must
  // end as Stopped.
  stop = true;
  // A generous bound for slow machines, yet far below the hour, so a pass cannot come from the
  // time-out.
  ASSERT_EQ(pending.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(pending.get().error, TickerDownloadError::Stopped);
}

TEST_F(TickerDownloadTest, TheWorkerReportsWhatTheTickerEndsWith) {
  // Runs one fetch and waits for it. The callback arrives on another thread, so the promise
  // carries the result back to this one.
  const auto fetch = [&] {
    std::promise<TickerFetchResult> promise;
    auto future = promise.get_future();
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id worker;
    StartTickerFetch(Url(), {}, [&](TickerFetchResult r) {
      // Written before set_value, so the get() below makes the thread id visible here without a
      // lock.
      worker = std::this_thread::get_id();
      promise.set_value(std::move(r));
    });
    TickerFetchResult result = future.get();
    // The callback must not run on the calling thread, which would mean that the caller was held
    // up by the download.
    EXPECT_NE(worker, caller);
    return result;
  };
  TickerFetchResult r = fetch();  // 404
  EXPECT_EQ(r.status, kTickerDownloadFailed);
  EXPECT_TRUE(r.entries.empty());
  // A blank line and a lone date hold no entry. The download itself succeeds, so the status has to
  // tell an empty file from a failed fetch.
  server_.Serve("/tickertext/ticker.txt", {.body = "\r\n1/1/2020 8:00\n"});
  r = fetch();
  EXPECT_EQ(r.status, kTickerFileEmpty);
  server_.Serve("/tickertext/ticker.txt", {.body = kFile});
  r = fetch();
  // Success is reported as an empty status together with the entries.
  EXPECT_EQ(r.status, "");
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].text, "Hello from the maker");
}

}  // namespace
}  // namespace kelvora
