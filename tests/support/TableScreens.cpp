#include "tests/support/TableScreens.h"

#include <map>

#include "table/app/Capture.h"
#include "table/app/GameHost.h"
#include "tools/inspect/Inspect.h"

namespace kelvora::testing {

namespace {

bool Shows(const inspect::InspectResult& r, TableScreen s) {
  switch (s) {
    case TableScreen::Hand:
      return r.kind == kScreenTable && r.hand.size() >= 3;
    case TableScreen::PickArea:
      return r.kind == kScreenTable && !r.pickSpots.empty();
    case TableScreen::GameOver:
      return IsGameOver(r.signature) && r.tokens > 0 && r.score > 0;
    case TableScreen::Lobby:
      return r.kind == kScreenRank;
    case TableScreen::Title:
      return r.kind == kScreenPlay;
  }
  return false;
}

}  // namespace

const char* Name(TableScreen s) {
  switch (s) {
    case TableScreen::Hand:
      return "hand";
    case TableScreen::PickArea:
      return "pick_area";
    case TableScreen::GameOver:
      return "game_over";
    case TableScreen::Lobby:
      return "lobby";
    case TableScreen::Title:
      return "title";
  }
  return "";
}

DibImagePtr RenderTableScreen(std::uint32_t seed) {
  return marivo::app::MakeCapture(seed, std::pair{800, 640},
                                  std::pair{marivo::app::kWindowAreaX, marivo::app::kWindowAreaY})
      .picture;
}

const std::pair<std::uint32_t, std::string>& SeedShowing(TableScreen s) {
  static std::map<TableScreen, std::pair<std::uint32_t, std::string>> found;
  if (const auto it = found.find(s); it != found.end()) return it->second;
  for (std::uint32_t seed = 1; seed < 400; ++seed) {
    const inspect::InspectResult r = inspect::InspectPicture(*RenderTableScreen(seed));
    if (Shows(r, s)) return found[s] = {seed, inspect::ToJson(r)};
  }
  return found[s] = {0, ""};
}

}  // namespace kelvora::testing
