// The marivo-table program itself, run as a child process.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "image/DibImageBMP.h"
#include "table/Game.h"
#include "table/Render.h"
#include "tests/table_app/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using tableapp_test::Child;
using tableapp_test::Http;
using tableapp_test::Json;

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("table_app_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

TEST(TableAppProgram, InvalidArgumentsGiveUsageAndStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {MARIVO_TABLE_BIN},
      {MARIVO_TABLE_BIN, "dance"},
      {MARIVO_TABLE_BIN, "serve"},
      {MARIVO_TABLE_BIN, "render", "--seed", "x", "--out", "/tmp/never.bmp"},
  };
  for (const auto& argv : bad) {
    Child child(argv);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Finish(nullptr, 10s), 2) << argv.back();
  }
}

TEST(TableAppProgram, RenderWritesTheCaptureAndPrintsItsTruth) {
  for (std::uint32_t seed : {3u, 42u}) {
    SCOPED_TRACE(seed);
    const std::string out = TempPath(std::to_string(seed) + ".bmp");
    Child child({MARIVO_TABLE_BIN, "render", "--seed", std::to_string(seed), "--out", out});
    std::string printed;
    ASSERT_EQ(child.Finish(&printed, 30s), 0);
    const auto truth = Json::Parse(printed.substr(0, printed.find('\n')));
    ASSERT_TRUE(truth) << printed;
    const kelvora::DibImagePtr picture = kelvora::ReadBmpFile(out);
    std::filesystem::remove(out);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->BitsPerPixel(), 24);
    EXPECT_EQ(picture->Width(), truth->Get("window")->items[0].Int());
    EXPECT_EQ(picture->Height(), truth->Get("window")->items[1].Int());

    // The anchor's match point shows the pixel the renderer draws there.
    marivo::Game game(seed);
    marivo::AdvanceBySeed(game, seed);
    EXPECT_EQ(truth->Get("kind")->Int(), game.GetView().kind);
    EXPECT_EQ(truth->Get("signature")->text, game.Signature());
    const kelvora::DibImagePtr area = marivo::RenderArea(game.GetView());
    const marivo::AreaPoint anchor = marivo::AnchorPoint(game.GetView().kind);
    const int ox = truth->Get("origin")->items[0].Int();
    const int oy = truth->Get("origin")->items[1].Int();
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        EXPECT_EQ(std::memcmp(picture->TopRow(oy + dy) + 3 * (ox + dx),
                              area->TopRow(anchor.y + dy) + 3 * (anchor.x + dx), 3),
                  0);
  }
}

TEST(TableAppProgram, ServeAnswersOnLoopbackAndAClickChangesTheState) {
  Child child({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "8"});
  const int port = tableapp_test::ReadServedPort(child);
  ASSERT_GT(port, 0);

  const auto page = Http(port, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Marivo</title>"), std::string::npos);

  const auto state = Json::Parse(Http(port, "GET", "/state").body);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Get("kind")->Int(), marivo::kKindTitle);

  EXPECT_EQ(Http(port, "GET", "/nothing-here").status, 404);
  EXPECT_EQ(Http(port, "POST", "/click", "{oops").status, 400);

  const marivo::Game fresh(8);
  const marivo::AreaRect play = marivo::ElementRect(fresh.GetView(), 0);
  const std::string body = "{\"x\":" + std::to_string((play.left + play.right) / 2) +
                           ",\"y\":" + std::to_string((play.top + play.bottom) / 2) + "}";
  EXPECT_EQ(Http(port, "POST", "/click", body).status, 200);
  const auto after = Json::Parse(Http(port, "GET", "/state").body);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Get("kind")->Int(), marivo::kKindLobby);
  EXPECT_EQ(after->Get("clicks")->Int(), 1);
  EXPECT_EQ(after->Get("offRule")->Int(), 0);
}

// Played with the default options and with both play options switched.
class TableAppPlayed : public ::testing::TestWithParam<bool> {};

TEST_P(TableAppPlayed, AWholeGameIsPlayedThroughTheServer) {
  const bool switched = GetParam();
  std::vector<std::string> argv = {MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "77"};
  if (switched) argv.insert(argv.end(), {"--always-split", "--no-powerups"});
  Child child(argv);
  const int port = tableapp_test::ReadServedPort(child);
  ASSERT_GT(port, 0);
  // A mirror of the served game, played by the same options and fed the same clicks, says which
  // click the rules want.
  marivo::Game mirror(77, switched ? marivo::RuleOptions{true, false} : marivo::RuleOptions{});
  int games = 0;
  for (int step = 0; step < 2000 && games < 2; ++step) {
    const std::vector<marivo::AreaPoint> points = mirror.CorrectClickPoints();
    ASSERT_FALSE(points.empty()) << "the rules name nothing at step " << step;
    const marivo::AreaPoint p = points[static_cast<std::size_t>(step) % points.size()];
    const auto reply =
        Http(port, "POST", "/click",
             "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}");
    ASSERT_EQ(reply.status, 200);
    mirror.Click(p, 0);
    const auto state = Json::Parse(reply.body);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->Get("kind")->Int(), mirror.GetView().kind) << "step " << step;
    ASSERT_EQ(state->Get("signature")->text, mirror.Signature()) << "step " << step;
    games = state->Get("games")->Int();
  }
  EXPECT_EQ(games, 2);
  const auto state = Json::Parse(Http(port, "GET", "/state").body);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Get("offRule")->Int(), 0);
  EXPECT_EQ(state->Get("misses")->Int(), 0);
  EXPECT_GT(state->Get("moves")->Int(), 10);
  ASSERT_TRUE(state->Get("alwaysSplit") && state->Get("usePowerUps"));
  EXPECT_EQ(state->Get("alwaysSplit")->boolean, switched);
  EXPECT_EQ(state->Get("usePowerUps")->boolean, !switched);
}

INSTANTIATE_TEST_SUITE_P(Options, TableAppPlayed, ::testing::Bool());

}  // namespace
