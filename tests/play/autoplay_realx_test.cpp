// The whole program path on a real X server: marivo-table in its window under openbox, and
// kelvora-autoplay finding it, reading it through X capture and playing it with XTest clicks.
// The table judges every click.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/Process.h"
#include "tests/support/TableState.h"
#include "tests/support/XvfbServer.h"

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

  kelvora::testing::Child table({MARIVO_TABLE_BIN, "window", "--seed", "4242", "--port", "0"},
                                {display});
  ASSERT_TRUE(table.Started());
  const int port = kelvora::testing::ReadServedPort(table);
  ASSERT_GT(port, 0);

  kelvora::testing::Child player({KELVORA_AUTOPLAY_BIN, "--games", "2", "--speed", "2"}, {display});
  std::string out;
  ASSERT_EQ(player.Finish(&out, std::chrono::minutes(4)), 0) << out;
  EXPECT_NE(out.find("stopped: played the games asked for; 2 games"), std::string::npos) << out;

  const auto state = kelvora::testing::TableState(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("games").get<int>(), 2);
  EXPECT_EQ(state->at("kind").get<int>(), 2);  // the last game was finished to its game-over screen
  EXPECT_EQ(state->at("offRule").get<int>(), 0);
  EXPECT_EQ(state->at("misses").get<int>(), 0) << state->dump();
  EXPECT_GT(state->at("moves").get<int>(), 20);
}

}  // namespace
}  // namespace kelvora
