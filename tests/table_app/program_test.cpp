// The marivo-table program itself, run as a child process.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "image/DibImageBMP.h"
#include "table/Game.h"
#include "table/Render.h"
#include "tests/support/Http.h"
#include "tests/support/Json.h"
#include "tests/support/Process.h"

namespace {

using namespace std::chrono_literals;
using kelvora::testing::Child;
using kelvora::testing::Http;
using kelvora::testing::Json;
using kelvora::testing::ParseJson;

// Runs the built program and judges it by its exit status, its output, the file it writes and its
// HTTP replies. What to expect comes from a Game in the test process, built from the same seed
// and, for the played games, the same options and clicks, so both sides must move in step. Servers
// start on port 0, and their real port is read before the first request. The helper here puts the
// process id into file names so that runs at the same time do not share files.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("table_app_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

TEST(TableAppProgram, InvalidArgumentsGiveUsageAndStatusTwo) {
  // In order: no command, an unknown command, serve without any options, and a seed that is not a
  // number.
  const std::vector<std::vector<std::string>> bad = {
      {MARIVO_TABLE_BIN},
      {MARIVO_TABLE_BIN, "dance"},
      {MARIVO_TABLE_BIN, "serve"},
      {MARIVO_TABLE_BIN, "render", "--seed", "x", "--out", "/tmp/never.bmp"},
  };
  for (const auto& argv : bad) {
    Child child(argv);
    // Tells a program that could not be launched apart from one that ended with the wrong status.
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
    // Only the first line is parsed as the truth. If there is no newline, find gives npos and
    // substr takes the whole output.
    const auto truth = ParseJson(printed.substr(0, printed.find('\n')));
    ASSERT_TRUE(truth) << printed;
    const kelvora::DibImagePtr picture = kelvora::ReadBmpFile(out);
    // Removed as soon as it is loaded, so that the checks below cannot leave it behind when they
    // fail.
    std::filesystem::remove(out);
    ASSERT_TRUE(picture);
    // The comparison below steps three bytes per pixel, so it relies on this depth.
    EXPECT_EQ(picture->BitsPerPixel(), 24);
    EXPECT_EQ(picture->Width(), truth->at("window")[0].get<int>());
    EXPECT_EQ(picture->Height(), truth->at("window")[1].get<int>());

    // The anchor's match point shows the pixel the renderer draws there.
    marivo::Game game(seed);
    // A new game is at its title; advancing it by the same seed brings it to the position the
    // program captured.
    marivo::AdvanceBySeed(game, seed);
    EXPECT_EQ(truth->at("kind").get<int>(), game.GetView().kind);
    EXPECT_EQ(truth->at("signature").get<std::string>(), game.Signature());
    const kelvora::DibImagePtr area = marivo::RenderArea(game.GetView());
    const marivo::AreaPoint anchor = marivo::AnchorPoint(game.GetView().kind);
    const int ox = truth->at("origin")[0].get<int>();
    const int oy = truth->at("origin")[1].get<int>();
    // Compares the 7 by 7 pixels around the anchor. For dx = -3, picture column ox - 3 goes with
    // area column anchor.x - 3. There is no bounds check, so both points need three pixels around
    // them.
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        EXPECT_EQ(std::memcmp(picture->TopRow(oy + dy) + 3 * (ox + dx),
                              area->TopRow(anchor.y + dy) + 3 * (anchor.x + dx), 3),
                  0);
  }
}

TEST(TableAppProgram, ServeAnswersOnLoopbackAndAClickChangesTheState) {
  Child child({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "8"});
  const int port = kelvora::testing::ReadServedPort(child);
  ASSERT_GT(port, 0);

  const auto page = Http(port, "GET", "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<title>Marivo</title>"), std::string::npos);

  const auto state = ParseJson(Http(port, "GET", "/state").body);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("kind").get<int>(), marivo::kKindTitle);

  EXPECT_EQ(Http(port, "GET", "/nothing-here").status, 404);
  // This malformed click must not be counted: after the one real click below, clicks has to be
  // exactly 1.
  EXPECT_EQ(Http(port, "POST", "/click", "{oops").status, 400);

  const marivo::Game fresh(8);
  const marivo::AreaRect play = marivo::ElementRect(fresh.GetView(), 0);
  const std::string body = "{\"x\":" + std::to_string((play.left + play.right) / 2) +
                           ",\"y\":" + std::to_string((play.top + play.bottom) / 2) + "}";
  EXPECT_EQ(Http(port, "POST", "/click", body).status, 200);
  const auto after = ParseJson(Http(port, "GET", "/state").body);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->at("kind").get<int>(), marivo::kKindLobby);
  EXPECT_EQ(after->at("clicks").get<int>(), 1);
  EXPECT_EQ(after->at("offRule").get<int>(), 0);
}

// Played with the default options and with both play options switched.
class TableAppPlayed : public ::testing::TestWithParam<bool> {};

TEST_P(TableAppPlayed, AWholeGameIsPlayedThroughTheServer) {
  const bool switched = GetParam();
  std::vector<std::string> argv = {MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", "77"};
  // The two flags correspond to RuleOptions{true, false} in the mirror. Without them, a default
  // RuleOptions must equal the server's defaults, or the two games drift apart.
  if (switched) argv.insert(argv.end(), {"--always-split", "--no-powerups"});
  Child child(argv);
  const int port = kelvora::testing::ReadServedPort(child);
  ASSERT_GT(port, 0);
  // A mirror of the served game, played by the same options and fed the same clicks, says which
  // click the rules want.
  marivo::Game mirror(77, switched ? marivo::RuleOptions{true, false} : marivo::RuleOptions{});
  int games = 0;
  // Plays until the server reports two finished games. The cap of 2000 steps turns a game that
  // never ends into a failure instead of an endless loop.
  for (int step = 0; step < 2000 && games < 2; ++step) {
    const std::vector<marivo::AreaPoint> points = mirror.CorrectClickPoints();
    ASSERT_FALSE(points.empty()) << "the rules name nothing at step " << step;
    // Several clicks can be right at once; the step number rotates through them so that different
    // ones get tried. With 3 points, step 7 takes index 1.
    const marivo::AreaPoint p = points[static_cast<std::size_t>(step) % points.size()];
    const auto reply =
        Http(port, "POST", "/click",
             "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}");
    ASSERT_EQ(reply.status, 200);
    // The point was chosen from the position before the click, so the mirror moves only now, and
    // then both sides are compared after the same number of clicks.
    mirror.Click(p, 0);
    const auto state = ParseJson(reply.body);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->at("kind").get<int>(), mirror.GetView().kind) << "step " << step;
    ASSERT_EQ(state->at("signature").get<std::string>(), mirror.Signature()) << "step " << step;
    games = state->at("games").get<int>();
  }
  EXPECT_EQ(games, 2);
  const auto state = ParseJson(Http(port, "GET", "/state").body);
  ASSERT_TRUE(state);
  // Every click came from the rules' own list, so the server must count none as off the rules and
  // none as a miss.
  EXPECT_EQ(state->at("offRule").get<int>(), 0);
  EXPECT_EQ(state->at("misses").get<int>(), 0);
  EXPECT_GT(state->at("moves").get<int>(), 10);
  EXPECT_EQ(state->at("alwaysSplit").get<bool>(), switched);
  EXPECT_EQ(state->at("usePowerUps").get<bool>(), !switched);
}

// Bool() runs the test twice, with false and with true.
INSTANTIATE_TEST_SUITE_P(Options, TableAppPlayed, ::testing::Bool());

}  // namespace
