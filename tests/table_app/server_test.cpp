// The HTTP server on loopback, in-process: real sockets, the table's site behind it, and each
// of its guards seen from the outside.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "table/app/HttpServer.h"
#include "table/app/TableSite.h"
#include "tests/support/Http.h"
#include "tests/support/Json.h"
#include "tests/support/XvfbServer.h"

namespace marivo::app {
namespace {

using kelvora::testing::Http;
using kelvora::testing::HttpRaw;
using kelvora::testing::ParseJson;
using kelvora::testing::RawConnection;
using kelvora::testing::WaitFor;
using namespace std::chrono_literals;

// Runs a real HttpServer on loopback with the table's handler and a GameHost in the same process,
// so tests can look at the host and the connection count directly as well as through sockets.
// SetUp starts a server with default options before each test. A test that needs other timeouts
// calls Start again, which replaces the server and its port but keeps the host. HostLine and Get
// build raw requests for the current port, which lets tests send requests an ordinary client would
// not.
class TableAppServer : public ::testing::Test {
 protected:
  void Start(HttpServerOptions options = {}) {
    // A second call destroys the previous server when the pointer is reassigned, so connections
    // must be opened after Start, with the new port_.
    server_ = std::make_unique<HttpServer>(
        [this](const HttpRequest& r) { return HandleTableRequest(host_, r, SiteScope::kFull); },
        options);
    std::string error;
    ASSERT_TRUE(server_->Start(0, &error)) << error;
    port_ = server_->Port();
    ASSERT_GT(port_, 0);
  }
  void SetUp() override { Start(); }
  std::string HostLine() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }
  // extra holds complete header lines, each ending in CRLF. The last CRLF makes the empty line
  // that ends the header.
  std::string Get(const std::string& path, const std::string& extra = "") const {
    return "GET " + path + " HTTP/1.1\r\n" + HostLine() + extra + "\r\n";
  }

  // Declared before server_, so it is destroyed after it; the server's handler uses this host.
  GameHost host_{11};
  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
};

TEST_F(TableAppServer, ServesPageStateAndClicks) {
  const auto page = Http(port_, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Marivo</title>"), std::string::npos);

  const auto state = Http(port_, "GET", "/state");
  ASSERT_EQ(state.status, 200);
  const auto json = ParseJson(state.body);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->at("kind").get<int>(), kKindTitle);

  const AreaRect play = ElementRect(host_.CurrentView(), 0);
  const std::string body =
      "{\"x\":" + std::to_string(play.left + 1) + ",\"y\":" + std::to_string(play.top + 1) + "}";
  EXPECT_EQ(Http(port_, "POST", "/click", body).status, 200);
  EXPECT_EQ(ParseJson(Http(port_, "GET", "/state").body)->at("kind").get<int>(), kKindLobby);
}

// The page's canvas on a scaled screen: pixelated by default, the browsers' own smoothing
// with ?smooth=1 (as real games draw), read from the query the server was sent.
TEST_F(TableAppServer, PageSmoothingFollowsTheQuery) {
  struct Row {
    const char* target;
    bool smoothed;
  };
  // Only the value 1 turns smoothing on, also when it is not the first parameter; 0 and yes leave
  // the default.
  for (const Row& row : {Row{"/", false}, Row{"/?smooth=1", true}, Row{"/?smooth=0", false},
                         Row{"/?other=1&smooth=1", true}, Row{"/?smooth=yes", false}}) {
    SCOPED_TRACE(row.target);
    const auto page = Http(port_, "GET", row.target);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<canvas id=\"game\""), std::string::npos);
    const bool pixelated = page.body.find("image-rendering: pixelated;") != std::string::npos;
    const bool smooth = page.body.find("image-rendering: auto;") != std::string::npos;
    EXPECT_EQ(pixelated, !row.smoothed);
    EXPECT_EQ(smooth, row.smoothed);
    // Both sides are booleans: crisp-edges must be missing when smoothing is on and present when
    // it is off.
    EXPECT_EQ(page.body.find("crisp-edges") == std::string::npos, row.smoothed);
  }
}

TEST_F(TableAppServer, RefusesForeignAndOversizedRequestsAndCarriesOn) {
  // Sizes are refused on different grounds: a declared body of 100000 bytes gives 413, a target of
  // 2001 characters 414, two header lines of about 5000 characters each together give 431, and a
  // single line of 10000 gives 400.
  const struct {
    std::string raw;
    int status;
  } requests[] = {
      {"BLAH\r\n\r\n", 400},
      {"GET /state HTTP/1.1\r\n\r\n", 403},                           // no Host
      {"GET /state HTTP/1.1\r\nHost: evil.example:80\r\n\r\n", 403},  // foreign Host
      {Get("/state", "Origin: http://evil.example\r\n"), 403},        // cross-site page
      {"POST /click HTTP/1.1\r\n" + HostLine() + "Content-Length: 100000\r\n\r\n", 413},
      {"POST /click HTTP/1.1\r\n" + HostLine() + "\r\n", 411},
      {"POST /click HTTP/1.1\r\n" + HostLine() + "Transfer-Encoding: chunked\r\n\r\n", 501},
      {"POST /click HTTP/1.1\r\n" + HostLine() + "Content-Length: 3\r\n\r\nabc", 400},
      {Get("/" + std::string(2000, 'a')), 414},
      {Get("/", "X-A: " + std::string(5000, 'x') + "\r\nX-B: " + std::string(5000, 'x') + "\r\n"),
       431},
      {Get("/", std::string(10000, 'x') + "\r\n"), 400},  // one header line past the cap
      {Get("/../../etc/passwd"), 404},
  };
  for (const auto& r : requests) {
    // A refusal ends its connection: what follows on it is never read.
    const auto reply = HttpRaw(port_, r.raw + Get("/state"));
    EXPECT_EQ(reply.status, r.status) << r.raw.substr(0, 60);
    // If the appended second request were answered, its status line would turn up in the body of
    // the first reply. A 404 is an ordinary answer that may leave the connection open, so it is
    // left out.
    if (r.status != 404) {
      EXPECT_EQ(reply.body.find("HTTP/1.1"), std::string::npos) << r.raw.substr(0, 60);
    }
  }
  // A client that connects and goes away without a word.
  RawConnection(port_).Close();
  EXPECT_EQ(Http(port_, "GET", "/state").status, 200);
  // None of the refused POST requests may have reached the game.
  EXPECT_EQ(ParseJson(host_.StateJson())->at("clicks").get<int>(), 0);
}

TEST_F(TableAppServer, KeepsAConnectionOpenForSeveralRequests) {
  RawConnection connection(port_);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(connection.Send(Get("/state"))) << "request " << i;
    std::string answer;
    // An answer can arrive in pieces, so they are collected until the last part of the JSON is
    // there. The find comes first, which also keeps back() from being called on an empty string.
    ASSERT_TRUE(WaitFor(
        [&] {
          answer += connection.Receive(50);
          return answer.find("\"lastClicks\"") != std::string::npos && answer.back() == '}';
        },
        5s))
        << "request " << i << ": " << answer;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u);
  }
}

TEST_F(TableAppServer, ClosesSilentConnections) {
  // With one-second limits, both connections should be dropped well within the waits below. One
  // sends nothing at all; the other stops in the middle of a header name.
  Start({.idleTimeout = 1s, .readTimeout = 1s});
  RawConnection silent(port_);
  RawConnection halfway(port_);
  ASSERT_TRUE(halfway.Send("GET /state HTTP/1.1\r\nHo"));
  for (RawConnection* c : {&silent, &halfway}) {
    bool closed = false;
    EXPECT_TRUE(WaitFor(
        [&] {
          // Receive reports through closed that the server has ended the connection; the loop
          // repeats until it does.
          c->Receive(100, &closed);
          return closed;
        },
        10s));
  }
  EXPECT_TRUE(WaitFor([&] { return server_->OpenConnections() == 0; }, 5s));
}

TEST_F(TableAppServer, ServesAtMostTheConnectionLimitAtOnce) {
  // The limit is read from default options, and the Start below does not change it, so the test
  // follows the default if that is altered.
  const int limit = HttpServerOptions{}.maxConnections;
  // Long timeouts keep the held connections from being closed as silent, which would free a slot
  // too early.
  Start({.idleTimeout = 30s, .readTimeout = 30s});
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < limit; ++i) {
    held.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(held.back()->Ok());
  }
  // A connect can succeed before the server has taken the connection over, so the count is polled.
  // The extra connection must not come in before every slot is taken.
  ASSERT_TRUE(WaitFor([&] { return server_->OpenConnections() == limit; }, 10s));
  // One more: accepted by the system, but not served while the others hold every slot.
  RawConnection extra(port_);
  ASSERT_TRUE(extra.Send(Get("/version", "Connection: close\r\n")));
  // Nothing may arrive within 300 milliseconds, and the count must stay at the limit.
  EXPECT_EQ(extra.Receive(300), "");
  EXPECT_EQ(server_->OpenConnections(), limit);
  // A slot comes free: the waiting request is answered.
  held.front()->Close();
  std::string answer;
  EXPECT_TRUE(WaitFor(
      [&] {
        answer += extra.Receive(100);
        // The request was sent while it had to wait and is not sent again, so this answer shows
        // that it was kept.
        return answer.find("HTTP/1.1 200") == 0;
      },
      10s))
      << answer;
  held.clear();
}

TEST(TableAppServerPort, RefusesAPortInUse) {
  GameHost host(1);
  HttpServer first(
      [&](const HttpRequest& r) { return HandleTableRequest(host, r, SiteScope::kFull); });
  std::string error;
  ASSERT_TRUE(first.Start(0, &error)) << error;
  // The first server is still alive and listening when the second tries its port.
  HttpServer second(
      [&](const HttpRequest& r) { return HandleTableRequest(host, r, SiteScope::kFull); });
  EXPECT_FALSE(second.Start(first.Port(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace marivo::app
