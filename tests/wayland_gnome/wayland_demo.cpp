// The Wayland demo (scripts/demo-wayland.sh, KELVORA_DEMO_WAYLAND=1 bash scripts/demo.sh): the
// story of the demo on a headless GNOME desktop. The reference table's page in Chromium as a
// native Wayland client, kelvora native on Wayland beside it; the desktop asks to share the
// screen and the demo answers as the user would (the switch "Allow remote interaction" on,
// then Share); Kelvora finds the page, the demo presses AutoPlay, whole games are played, then
// the demo moves the pointer away and auto-play stops. It prints the table's judgement and
// keeps screenshots in the folder given.
//
//   kelvora-wayland-demo OUT_DIR [GAMES] [SEED]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/ConsentDialog.h"
#include "tests/support/Process.h"
#include "tests/support/TableState.h"
#include "tests/support/WaylandStage.h"
#include "tests/support/XvfbServer.h"
#include "ui/SkinLayout.h"

using namespace std::chrono_literals;
namespace t = kelvora::testing;

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "demo: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as it comes, also into a pipe
  if (argc < 2) return Fail("usage: kelvora-wayland-demo OUT_DIR [GAMES] [SEED]");
  const std::string out = argv[1];
  const int games = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string seed = argc > 3 ? argv[3] : "4031";
  std::string missing;
  if (!t::GnomeHeadless::Available(&missing)) return Fail("not installed: " + missing);

  t::WaylandStage stage({.width = 1600, .height = 1200, .artifacts = out});
  if (!stage.Ok()) return Fail(stage.Error());
  std::printf(
      "demo: a headless GNOME desktop (mutter, PipeWire, the desktop portal) is up in "
      "%.1f s\n",
      stage.Seconds());
  t::Child table({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", seed});
  const int port = table.Started() ? t::ReadServedPort(table) : 0;
  if (port <= 0) return Fail("the table did not start");

  std::printf(
      "demo: Kelvora starts natively on Wayland; the desktop asks the user to share the "
      "screen and allow remote interaction\n");
  if (!stage.KelvoraSharing()) return Fail(stage.Error());
  std::printf(
      "demo: the demo turned on \"Allow remote interaction\" and clicked Share "
      "(screenshot %s/kelvora-wayland-granted.png)\n",
      out.c_str());
  const std::vector<std::uint32_t> before = stage.PanelNow();
  if (!stage.StartBrowser(t::WaylandBrowser::kChromium,
                          "http://127.0.0.1:" + std::to_string(port) + "/"))
    return Fail("Chromium did not start");
  std::printf(
      "demo: the Marivo reference table (seed %s) is open in Chromium, a native Wayland "
      "client\n",
      seed.c_str());
  if (!stage.HintShown(before, 90s)) return Fail("Kelvora did not find the page" + stage.LogTail());
  stage.Shot("kelvora-hint");
  std::printf("demo: Kelvora found the page and shows its hint (screenshot %s/kelvora-hint.png)\n",
              out.c_str());
  if (!stage.PressAutoPlay()) return Fail("AutoPlay did not turn on" + stage.LogTail());
  std::printf(
      "demo: AutoPlay pressed; Kelvora plays %d games at its fastest pace through the "
      "portal's remote desktop\n",
      games);
  bool shotPlaying = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2 * games);
  while (t::TableCount(port, "games") < games) {
    if (!shotPlaying && t::TableCount(port, "clicks") >= 12)
      shotPlaying = stage.Shot("kelvora-playing");
    if (std::chrono::steady_clock::now() > deadline)
      return Fail("only " + std::to_string(t::TableCount(port, "games")) + " games in time");
    std::this_thread::sleep_for(1s);
  }
  std::printf("demo: %d games played; the user moves the pointer away and leaves it there\n",
              games);
  for (int step = 0; step < 10; ++step) {
    stage.Remote().MoveTo(1200 + step * 30, 900 + step * 20);
    std::this_thread::sleep_for(100ms);
  }
  const bool stopped =
      t::WaitFor([&] { return stage.PlayHintShows(kelvora::kPlayHintBitmaps.normal); }, 10s);
  const int clicks = t::TableCount(port, "clicks");
  std::this_thread::sleep_for(2s);
  const bool still = t::TableCount(port, "clicks") == clicks;
  std::printf(stopped && still ? "demo: auto-play stopped when the user took the mouse.\n"
                               : "demo: auto-play did not stop when the user took the mouse\n");
  stage.Shot("kelvora-end");
  const auto state = t::TableState(port);
  if (!state) return Fail("the table's state is not readable");
  std::printf(
      "table: games %d, tokens %d, score on the table %d, clicks %d, moves judged %d, "
      "off the rules %d, missed clicks %d\n",
      state->value("games", 0), state->value("tokensTotal", 0), state->value("score", 0),
      state->value("clicks", 0), state->value("moves", 0), state->value("offRule", 0),
      state->value("misses", 0));
  std::printf("demo: screenshots in %s\n", out.c_str());
  return stopped && still && state->value("offRule", 1) == 0 && state->value("misses", 1) == 0 ? 0
                                                                                               : 1;
}
