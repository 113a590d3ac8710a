// The command line, the server's refusals and the click body reader: tables of good and bad
// input.
#include <gtest/gtest.h>

#include "table/app/Args.h"
#include "table/app/Http.h"
#include "table/app/HttpServer.h"
#include "table/app/TableSite.h"

namespace marivo::app {
namespace {

std::optional<Args> Parse(const std::vector<std::string>& argv) {
  std::string error;
  auto args = ParseArgs(argv, &error);
  if (!args) {
    EXPECT_FALSE(error.empty());
  }
  return args;
}

TEST(TableAppArgs, AcceptsEachCommandWithItsOptions) {
  auto window = Parse({"window"});
  ASSERT_TRUE(window);
  EXPECT_EQ(window->mode, Mode::kWindow);
  EXPECT_FALSE(window->port);

  auto serve = Parse({"serve", "--port", "0", "--seed", "4294967295"});
  ASSERT_TRUE(serve);
  EXPECT_EQ(serve->mode, Mode::kServe);
  EXPECT_EQ(*serve->port, 0);
  EXPECT_EQ(serve->seed, 4294967295u);

  EXPECT_EQ(serve->options, RuleOptions{}) << "by default the table judges the default options";

  // The play options, in any order among the others, for both played modes.
  const struct {
    std::vector<std::string> argv;
    RuleOptions options;
  } played[] = {
      {{"window", "--always-split"}, {true, true}},
      {{"window", "--no-powerups", "--seed", "3"}, {false, false}},
      {{"serve", "--no-powerups", "--port", "0", "--always-split"}, {true, false}},
  };
  for (const auto& p : played) {
    auto args = Parse(p.argv);
    ASSERT_TRUE(args) << p.argv[1];
    EXPECT_EQ(args->options, p.options) << p.argv[1];
  }

  // The browser stand-in, its canvas smoothed or not.
  EXPECT_FALSE(window->browser);
  auto browser = Parse({"window", "--browser", "--seed", "5"});
  ASSERT_TRUE(browser);
  EXPECT_TRUE(browser->browser);
  EXPECT_FALSE(browser->smooth);
  auto smoothed = Parse({"window", "--smooth", "--browser"});
  ASSERT_TRUE(smoothed);
  EXPECT_TRUE(smoothed->browser && smoothed->smooth);

  auto render = Parse(
      {"render", "--seed", "9", "--out", "a.bmp", "--window", "1024x768", "--offset", "-5,30"});
  ASSERT_TRUE(render);
  EXPECT_EQ(render->mode, Mode::kRender);
  EXPECT_EQ(render->out, "a.bmp");
  EXPECT_EQ(*render->window, (std::pair<int, int>{1024, 768}));
  EXPECT_EQ(*render->offset, (std::pair<int, int>{-5, 30}));
}

TEST(TableAppArgs, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"play"},
      {"serve"},                     // no port
      {"serve", "--port", "65536"},  // out of range
      {"serve", "--port", "80x"},    // trailing junk
      {"window", "--seed"},          // missing value
      {"window", "--seed", "-1"},    // negative seed
      {"window", "--out", "x.bmp"},  // render-only option
      {"render", "--out", "x.bmp"},  // no seed
      {"render", "--seed", "1"},     // no out
      {"render", "--seed", "1", "--out", "x.bmp", "--window", "800"},
      {"render", "--seed", "1", "--out", "x.bmp", "--window", "0x640"},
      {"render", "--seed", "1", "--out", "x.bmp", "--offset", "1;2"},
      {"render", "--seed", "1", "--out", "x.bmp", "--port", "3"},
      {"render", "--seed", "1", "--out", "x.bmp", "--always-split"},  // nothing is played
      {"window", "--always-split", "yes"},                            // takes no value
      {"window", "--no-power-ups"},
      {"window", "--smooth"},                 // a smoothed canvas is a browser's
      {"serve", "--port", "0", "--browser"},  // the browser stand-in is a window
      {"render", "--seed", "1", "--out", "x.bmp", "--smooth"},
  };
  for (const auto& argv : bad) {
    std::string joined;
    for (const auto& a : argv) joined += a + " ";
    EXPECT_FALSE(Parse(argv)) << joined;
  }
}

TEST(TableAppHttp, RefusesForeignOversizedAndMalformedRequests) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  const Headers host = {{"host", "127.0.0.1:5"}};
  auto with = [&](Headers extra) {
    Headers h = host;
    h.insert(h.end(), extra.begin(), extra.end());
    return h;
  };
  const struct {
    std::string method, target;
    Headers headers;
    int status;
  } cases[] = {
      {"GET", "/state", host, 0},
      {"GET", "/state", {{"host", "localhost:5"}}, 0},
      {"GET", "/state", {{"host", "127.0.0.1"}}, 0},
      {"GET", "/state", with({{"origin", "http://127.0.0.1:5"}}), 0},
      {"POST", "/click", with({{"content-length", "4096"}}), 0},
      {"GET", "/state", {}, 403},
      {"GET", "/state", {{"host", "evil.example:5"}}, 403},
      {"GET", "/state", {{"host", "127.0.0.1:6"}}, 403},
      {"GET", "/state", with({{"origin", "http://evil.example"}}), 403},
      {"GET", "/state", with({{"origin", "http://127.0.0.1:6"}}), 403},
      {"GET", "/state", with({{"x", std::string(kMaxHeaderBytes, 'a')}}), 431},
      {"GET", "/" + std::string(2000, 'a'), host, 414},
      {"POST", "/click", host, 411},
      {"POST", "/click", with({{"content-length", "4097"}}), 413},
      {"POST", "/click", with({{"content-length", "-1"}}), 400},
      {"POST", "/click", with({{"transfer-encoding", "chunked"}}), 501},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RefusalStatus(c.method, c.target, c.headers, 5), c.status)
        << c.method << " " << c.target.substr(0, 20) << " " << c.headers.size();
}

TEST(TableAppHttp, ClickBodies) {
  EXPECT_EQ(ParsePointJson("{\"x\":350,\"y\":300}"), (AreaPoint{350, 300}));
  EXPECT_EQ(ParsePointJson(" { \"y\" : -2 , \"t\": 5, \"x\": 7.9 } "), (AreaPoint{7, -2}));
  for (const char* bad :
       {"", "{}", "{\"x\":1}", "{\"x\":1,\"y\":2", "{\"x\":\"1\",\"y\":2}", "{\"x\":1,\"y\":2}junk",
        "[1,2]", "{\"x\":1e9,\"y\":2}", "{\"x\":99999999999999999999999,\"y\":1}"})
    EXPECT_FALSE(ParsePointJson(bad)) << bad;
}

}  // namespace
}  // namespace marivo::app
