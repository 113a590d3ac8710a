// The whole program on a GNOME Wayland desktop: a headless mutter with PipeWire and the desktop
// portal, the reference table's page in Chromium and in Firefox ESR, both native Wayland
// clients, and the real kelvora, native on Wayland too, which reads the screen and clicks
// through the portal's remote desktop. The test is the user: it answers the portal's consent
// dialog (once refusing it), presses AutoPlay and moves the pointer with a hand of its own
// (mutter's remote desktop), and sees the screen through mutter's own screen cast. The table
// judges every click.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Chromium.h"
#include "tests/support/ConsentDialog.h"
#include "tests/support/Firefox.h"
#include "tests/support/GnomeHeadless.h"
#include "tests/support/KelvoraProcess.h"
#include "tests/support/MutterRemote.h"
#include "tests/support/MutterScreen.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/TableState.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"
#include "ui/DibWx.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TableCount;
using testing::WaitFor;

// The settings a player would choose to watch it play: fastest pace, game after game with no
// time limit, the hint always shown, no sound, no news from outside the machine.
constexpr const char* kSettings =
    "[SPEED]\nPlaySpeed:=1\n"
    "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
    "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n"
    "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=0\n"
    "[WEB]\nMakerSite:=http://127.0.0.1:9\n";

constexpr int kScreenW = 1600, kScreenH = 1200;
constexpr int kBrowserW = 900, kBrowserH = 760;
constexpr int kGames = 3;

enum class Browser { kChromium, kFirefox };

const std::string kArtifacts = KELVORA_ARTIFACTS;

// Kelvora's window as a screenshot shows it: where its skin starts.
struct KelvoraLook {
  DibImagePtr shot;
  std::optional<Point> skin;
};

// The display panel's inside, one pixel in four each way, from a shot and the skin's place.
std::vector<std::uint32_t> Panel(const DibImage& shot, Point skin) {
  std::vector<std::uint32_t> pixels;
  for (int y = 11; y < 188; y += 4)
    for (int x = 8; x < 220; x += 4) {
      const int px = skin.x + x, py = skin.y + y;
      if (px >= shot.Width() || py >= shot.Height()) {
        pixels.push_back(0xFFFFFFFF);
        continue;
      }
      const std::uint8_t* p = shot.TopRow(py) + 3 * px;
      pixels.push_back(static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]));
    }
  return pixels;
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// What the cases share: one desktop with the test's own hand and eyes, one kelvora once
// sharing was granted, one browser at a time.
struct Stage {
  Clock::time_point start = Clock::now();
  testing::TempDir dir{"kelvora-wayland"};
  testing::GnomeHeadless gnome{
      {.width = kScreenW, .height = kScreenH, .logDir = kArtifacts + "/gnome"}};
  std::unique_ptr<testing::MutterRemote> remote;
  std::unique_ptr<testing::MutterScreen> screen;
  std::unique_ptr<testing::KelvoraProcess> kelvora;
  Point skin;
  pid_t browser = -1;
  std::string error;

  Stage() {
    fs::create_directories(kArtifacts);
    if (!gnome.Ok()) {
      error = "the desktop did not come up: " + gnome.Error();
      return;
    }
    remote = std::make_unique<testing::MutterRemote>(gnome);
    if (!remote->Ok()) {
      error = "no remote desktop of the test's own: " + remote->Error();
      return;
    }
    screen = std::make_unique<testing::MutterScreen>(gnome, remote->Node());
    if (!screen->Ok()) error = "no screen cast of the test's own: " + screen->Error();
    std::printf("[ stage    ] desktop up in %.1f s\n", Seconds());
  }
  ~Stage() {
    StopBrowser();
    kelvora.reset();
    std::printf("[ stage    ] Wayland stage: %.0f s in all\n", Seconds());
  }
  double Seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

  bool Shot(const std::string& name) {
    return screen->Screenshot(kArtifacts + "/" + name + ".png");
  }

  // A fresh kelvora from a folder of its own, its settings beside it, native on this desktop.
  std::unique_ptr<testing::KelvoraProcess> StartKelvora() {
    auto program = std::make_unique<testing::KelvoraProcess>();
    if (!program->Ok()) return nullptr;
    program->WriteIni(kSettings);
    if (!program->Launch(gnome.Env(), {.env = {"XDG_CONFIG_HOME=" + program->File("config")}}))
      return nullptr;
    return program;
  }

  // Kelvora's skin on the screen now (its window may take a moment to show).
  std::optional<Point> FindKelvora(std::chrono::milliseconds timeout = 20s) {
    std::optional<Point> at;
    WaitFor(
        [&] {
          const DibImagePtr shot = screen->Shot();
          return shot && (at = testing::FindSkin(*shot)).has_value();
        },
        timeout);
    return at;
  }

  // The one kelvora the playing cases share: started, sharing granted, its window found.
  bool KelvoraSharing() {
    if (kelvora) return true;
    kelvora = StartKelvora();
    if (!kelvora) {
      error = "kelvora did not start";
      return false;
    }
    std::string why;
    const bool granted = testing::AnswerConsentDialog(*remote, *screen, true, 30s, &why);
    Shot("kelvora-wayland-granted");
    if (!granted) {
      error = "the consent dialog: " + why + LogTail();
      return false;
    }
    const std::optional<Point> at = FindKelvora();
    if (!at) {
      error = "Kelvora's window is not on the screen" + LogTail();
      return false;
    }
    skin = *at;
    return true;
  }

  bool StartBrowser(Browser kind, const std::string& url) {
    StopBrowser();
    std::vector<std::string> args, env;
    if (kind == Browser::kChromium) {
      args = testing::ChromiumArgs(url, dir.File("chromium"), kBrowserW, kBrowserH);
      args.push_back("--ozone-platform=wayland");
    } else {
      if (!testing::WriteFirefoxProfile(dir.File("firefox"), 1.0)) return false;
      args = testing::FirefoxArgs(url, dir.File("firefox"));
      // Its window's size, which Wayland leaves to the client.
      args.insert(args.end() - 1,
                  {"--width", std::to_string(kBrowserW), "--height", std::to_string(kBrowserH)});
      env = testing::FirefoxEnv(true);
      env.push_back("HOME=" + dir.File("home"));
      fs::create_directories(dir.File("home"));
    }
    browser = gnome.Spawn(
        args, env,
        kArtifacts + (kind == Browser::kChromium ? "/chromium" : "/firefox") + "-wayland.log");
    return browser > 0;
  }
  void StopBrowser() {
    if (browser > 0) testing::StopProcess(browser);
    browser = -1;
  }

  std::string LogTail(std::size_t lines = 12) const {
    if (!kelvora) return "";
    std::vector<std::string> all;
    std::string said = kelvora->Said();
    for (std::size_t at = 0; at < said.size();) {
      const std::size_t end = said.find('\n', at);
      all.push_back(said.substr(at, end - at));
      at = end == std::string::npos ? said.size() : end + 1;
    }
    std::string tail;
    for (std::size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
      tail += "\n  " + all[i];
    return tail.empty() ? "\nKelvora wrote nothing" : "\nKelvora's output ends:" + tail;
  }

  // Whether the Play Hint button shows the picture of resource id: its disabled one exactly
  // while auto-play runs.
  bool PlayHintShows(int id) {
    const DibImagePtr shot = screen->Shot();
    const Point at = testing::SkinButtonAt(kIdPlayHint);
    return shot && testing::ShowsPicture(*shot, id, skin.x + at.x, skin.y + at.y);
  }
  std::vector<std::uint32_t> PanelNow() {
    const DibImagePtr shot = screen->Shot();
    return shot ? Panel(*shot, skin) : std::vector<std::uint32_t>{};
  }
};

Stage* stage = nullptr;

// One stage for the whole binary, whichever case comes first, ended after the last.
class StageEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (testing::GnomeHeadless::Available() &&
        (testing::ChromiumAvailable() || testing::FirefoxAvailable()))
      stage = new Stage;
  }
  void TearDown() override {
    delete stage;
    stage = nullptr;
  }
};
[[maybe_unused]] ::testing::Environment* const kStage =
    ::testing::AddGlobalTestEnvironment(new StageEnvironment);

class KelvoraOnGnome : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!testing::GnomeHeadless::Available(&missing)) GTEST_SKIP() << "not installed: " << missing;
    ASSERT_TRUE(stage && stage->error.empty()) << (stage ? stage->error : "no stage");
  }
};

// The user refuses to share the screen: Kelvora says so and what to do, and runs on.
TEST_F(KelvoraOnGnome, SharingRefusedIsSaidAndNothingBreaks) {
  std::unique_ptr<testing::KelvoraProcess> refused = stage->StartKelvora();
  ASSERT_TRUE(refused) << "kelvora did not start";
  std::string why;
  ASSERT_TRUE(testing::AnswerConsentDialog(*stage->remote, *stage->screen, false, 30s, &why))
      << why << "\nit said:\n"
      << refused->Said();
  const bool said = WaitFor(
      [&] { return refused->Said().find("did not share the screen") != std::string::npos; }, 15s);
  stage->Shot("kelvora-wayland-refused");
  ASSERT_TRUE(said) << "no word of the refusal; it said:\n" << refused->Said();
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(refused->Running()) << "kelvora ended: " << refused->Ending() << "\n"
                                  << refused->Said();
  const std::optional<Point> window = stage->FindKelvora(5s);
  EXPECT_TRUE(window) << "Kelvora's window is not on the screen after the refusal";
  std::printf("[ case     ] refused: %s\n", refused->Said().c_str());
}

class KelvoraPlaysOnGnome : public KelvoraOnGnome, public ::testing::WithParamInterface<Browser> {};

TEST_P(KelvoraPlaysOnGnome, PlaysWholeGamesByTheRulesAndStopsWhenThePointerMoves) {
  const Browser kind = GetParam();
  const std::string name = kind == Browser::kChromium ? "chromium" : "firefox";
  if (kind == Browser::kChromium && !testing::ChromiumAvailable())
    GTEST_SKIP() << "chromium is not installed";
  if (kind == Browser::kFirefox && !testing::FirefoxAvailable())
    GTEST_SKIP() << "firefox-esr is not installed";
  ASSERT_TRUE(stage->KelvoraSharing()) << stage->error;
  const Clock::time_point caseStart = Clock::now();
  const std::string shots = "kelvora-wayland-" + name;

  testing::Child table({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed",
                        kind == Browser::kChromium ? "4031" : "4032"});
  ASSERT_TRUE(table.Started());
  const int port = testing::ReadServedPort(table);
  ASSERT_GT(port, 0);
  const std::vector<std::uint32_t> panelBefore = stage->PanelNow();
  ASSERT_TRUE(stage->StartBrowser(kind, "http://127.0.0.1:" + std::to_string(port) + "/"));

  // It finds the page by itself: its display panel shows a hint, not the bare skin.
  const DibImagePtr skinPicture = LoadResourcePicture(kSkinBitmap);
  ASSERT_TRUE(skinPicture);
  const std::vector<std::uint32_t> bare = Panel(*skinPicture, {0, 0});
  const bool hinted = WaitFor(
      [&] {
        const std::vector<std::uint32_t> now = stage->PanelNow();
        return Differing(now, bare) > 20 && Differing(now, panelBefore) > 20;
      },
      90s);
  stage->Shot(shots + "-start");
  ASSERT_TRUE(hinted) << "Kelvora never showed a hint for the page" << stage->LogTail();

  // AutoPlay, clicked by the user's hand; clicked again only while auto-play still looks off.
  const Rect autoPlay = testing::SkinButtonRect(kIdAutoPlay);
  const Point press{stage->skin.x + (autoPlay.left + autoPlay.right) / 2,
                    stage->skin.y + (autoPlay.top + autoPlay.bottom) / 2};
  const auto looksOn = [&] { return stage->PlayHintShows(kPlayHintBitmaps.disabled); };
  bool on = false;
  for (int attempt = 0; attempt < 6 && !on; ++attempt) {
    if (attempt > 0 && looksOn()) break;
    ASSERT_TRUE(stage->remote->Click(press.x, press.y)) << stage->remote->Error();
    on = WaitFor(looksOn, 4s);
  }
  on = on || looksOn();
  ASSERT_TRUE(on) << "AutoPlay did not turn on" << stage->LogTail();

  const bool played = WaitFor([&] { return TableCount(port, "games") >= kGames; }, 6min);
  stage->Shot(shots + "-played");
  ASSERT_TRUE(played) << TableCount(port, "games") << " games, " << TableCount(port, "clicks")
                      << " clicks" << stage->LogTail();

  // The user takes the mouse: the pointer moved away from where Kelvora left it, in a short
  // stroke, then left there. Kelvora stops auto-play by the held button's rule and sends no
  // click after.
  const Clock::time_point moved = Clock::now();
  for (int step = 0; step < 10; ++step) {
    stage->remote->MoveTo(kScreenW - 400 + step * 30, kScreenH - 300 + step * 20);
    std::this_thread::sleep_for(100ms);
  }
  const bool stopped = WaitFor([&] { return stage->PlayHintShows(kPlayHintBitmaps.normal); }, 10s);
  const double stopSeconds = std::chrono::duration<double>(Clock::now() - moved).count();
  EXPECT_TRUE(stopped) << "auto-play still runs 11 s after the user took the mouse"
                       << stage->LogTail();
  const int clicksAtStop = TableCount(port, "clicks");
  EXPECT_FALSE(WaitFor([&] { return TableCount(port, "clicks") != clicksAtStop; }, 3s))
      << "a click reached the table after the user took the mouse";
  stage->Shot(shots + "-stopped");

  const auto state = testing::TableState(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("offRule").get<int>(), 0) << state->dump();
  EXPECT_EQ(state->at("misses").get<int>(), 0) << state->dump();
  std::printf(
      "[ case     ] %s: %d games, %d clicks, stopped %.1f s after the pointer moved, %.0f s\n",
      name.c_str(), state->at("games").get<int>(), state->at("clicks").get<int>(), stopSeconds,
      std::chrono::duration<double>(Clock::now() - caseStart).count());
  stage->StopBrowser();
}

INSTANTIATE_TEST_SUITE_P(Browsers, KelvoraPlaysOnGnome,
                         ::testing::Values(Browser::kChromium, Browser::kFirefox),
                         [](const ::testing::TestParamInfo<Browser>& info) {
                           return std::string(info.param == Browser::kChromium ? "Chromium"
                                                                               : "Firefox");
                         });

}  // namespace
}  // namespace kelvora
