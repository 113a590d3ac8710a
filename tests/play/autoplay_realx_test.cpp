// The whole program path on a real X server: marivo-table in its window under openbox, and
// kelvora-autoplay finding it, reading it through X capture and playing it with XTest clicks.
// The table judges every click.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/XvfbServer.h"
#include "tests/table_app/TestSupport.h"

namespace kelvora {
namespace {

TEST(AutoPlayRealX, PlaysTwoGamesOfTheTableWindowByTheRules) {
  if (!testing::XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
  testing::XvfbOptions options;
  options.width = 1280;
  options.height = 900;
  options.windowManager = true;
  testing::XvfbServer x(options);
  ASSERT_TRUE(x.Ok()) << x.Error();
  const std::string display = "DISPLAY=" + x.DisplayName();

  tableapp_test::Child table({MARIVO_TABLE_BIN, "window", "--seed", "4242", "--port", "0"},
                             {display});
  ASSERT_TRUE(table.Started());
  const int port = tableapp_test::ReadServedPort(table);
  ASSERT_GT(port, 0);

  tableapp_test::Child player({KELVORA_AUTOPLAY_BIN, "--games", "2", "--speed", "2"}, {display});
  std::string out;
  ASSERT_EQ(player.Finish(&out, std::chrono::minutes(4)), 0) << out;
  EXPECT_NE(out.find("stopped: played the games asked for; 2 games"), std::string::npos) << out;

  const tableapp_test::HttpReply reply = tableapp_test::Http(port, "GET", "/state");
  ASSERT_EQ(reply.status, 200);
  const auto state = tableapp_test::Json::Parse(reply.body);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Get("games")->Int(), 2);
  EXPECT_EQ(state->Get("kind")->Int(), 2);  // the last game was finished to its game-over screen
  EXPECT_EQ(state->Get("offRule")->Int(), 0);
  EXPECT_EQ(state->Get("misses")->Int(), 0) << reply.body;
  EXPECT_GT(state->Get("moves")->Int(), 20);
}

}  // namespace
}  // namespace kelvora
