// The wlroots backend end to end on a headless sway: the reference table's page in Chromium
// and in Firefox ESR, both native on Wayland, seen through screencopy pixel for pixel where the
// table draws it, its PLAY button clicked through the virtual pointer (the table judges the
// click a hit), and the page zoomed out and back by Control+minus and Control+0 through the
// virtual keyboard; the front window named by foreign toplevel (and no longer once the browser
// has closed); Kelvora's own reader reads the captured output. Where kelvora opens the Wayland
// desktop (KELVORA_WAYLAND_PROGRAM), kelvora itself then plays whole games there, AutoPlay
// pressed by the test's virtual pointer, and `kelvora --stop` stops it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "image/DibImage.h"
#include "platform/wayland/wlr/WlrBackend.h"
#include "table/Game.h"
#include "table/Layout.h"
#include "table/Render.h"
#include "tests/support/Chromium.h"
#include "tests/support/Firefox.h"
#include "tests/support/Process.h"
#include "tests/support/SwaySession.h"
#include "tests/support/TableState.h"
#include "tests/support/XvfbServer.h"
#include "tools/inspect/Inspect.h"
#include "tools/wlr/WlrTool.h"
#ifdef KELVORA_WAYLAND_PROGRAM
#include <fstream>
#include <functional>

#include "tests/support/ProgramLook.h"
#include "ui/SkinLayout.h"
#endif

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::TableCount;
using testing::WaitFor;

constexpr int kOutputW = 1600, kOutputH = 1200;
// The table page's colour around its canvas (#E4E6EB) and the canvas' natural width.
constexpr std::uint32_t kPageColour = 0xE4E6EB;
constexpr int kCanvasWidth = 760;
// Where the pointer waits between clicks: sway draws it into the output on this renderer (a
// real monitor shows it on a plane of its own that screencopy leaves out).
constexpr Point kCorner{kOutputW - 1, kOutputH - 1};
// Kelvora's window floats at the output's right edge, over the browser's empty right part; the
// pointer hides once still, as a monitor's pointer plane is left out of the picture.
constexpr const char* kSwayRules =
    "for_window [title=\"^Kelvora\"] floating enable, move position 1340 0\n"
    "seat * hide_cursor 200\n";

enum class Browser { kChromium, kFirefox };
std::string Name(Browser b) {
  return b == Browser::kChromium ? "Chromium" : "Firefox";
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::uint32_t FrameColour(const WaylandFrame& frame, int x, int y) {
  const std::uint8_t* p =
      frame.pixels.get() + static_cast<std::ptrdiff_t>(y) * frame.stride + 4 * x;
  return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

// Where the frame shows the area pixel for pixel; nothing when it does not.
std::optional<Point> FindArea(const WaylandFrame& frame, const DibImage& area) {
  const int w = area.Width(), h = area.Height();
  const auto rowMatches = [&](int x, int y, int row) {
    const std::uint8_t* f =
        frame.pixels.get() + static_cast<std::ptrdiff_t>(y + row) * frame.stride + 4 * x;
    const std::uint8_t* a = area.TopRow(row);
    for (int col = 0; col < w; ++col, f += 4, a += 3)
      if (f[0] != a[0] || f[1] != a[1] || f[2] != a[2]) return false;
    return true;
  };
  for (int y = 0; y + h <= frame.height; ++y) {
    for (int x = 0; x + w <= frame.width; ++x) {
      int row = 0;
      while (row < h && rowMatches(x, y, row)) ++row;
      if (row == h) return Point{x, y};
    }
  }
  return std::nullopt;
}

// The width the page's canvas is drawn at: the commonest run between the page colour at its
// left and at its right, over the rows whose page colour starts near the left edge; 0 if none.
int DrawnWidth(const WaylandFrame& frame) {
  std::map<int, int> widths;
  for (int y = 0; y < frame.height; y += 2) {
    int x = 0;
    while (x < 40 && FrameColour(frame, x, y) != kPageColour) ++x;
    if (x == 40) continue;
    while (x < frame.width && FrameColour(frame, x, y) == kPageColour) ++x;
    const int left = x;
    while (x < frame.width && FrameColour(frame, x, y) != kPageColour) ++x;
    if (x < frame.width && x > left) ++widths[x - left];
  }
  int best = 0, count = 0;
  for (const auto& [w, n] : widths)
    if (n > count) best = w, count = n;
  return best;
}

// A process the test started, ended when the object goes.
struct Running {
  pid_t pid = -1;
  ~Running() { testing::StopProcess(pid); }
};

// One sway for every case, and the backend's one connection to it.
struct Stage {
  testing::SwaySession sway{{.width = kOutputW, .height = kOutputH, .config = kSwayRules}};
  std::unique_ptr<WaylandBackend> wlr;
  std::string error;
  Clock::time_point start = Clock::now();

  Stage() {
    if (!sway.Ok()) {
      error = "no sway: " + sway.Error();
      return;
    }
    fs::create_directories(KELVORA_ARTIFACTS);
    std::string why;
    WaitFor([&] { return (wlr = OpenWlrBackend(why, sway.Socket())) != nullptr; }, 10s);
    if (!wlr) error = "the wlroots backend did not open: " + why;
    std::printf("[ stage    ] sway and the backend up in %.0f ms\n", Ms(Clock::now() - start));
  }
  ~Stage() {
    wlr.reset();
    std::printf("[ stage    ] sway stage: %.0f s in all\n",
                std::chrono::duration<double>(Clock::now() - start).count());
  }

  bool Frame(WaylandFrame& frame) { return wlr->LatestFrame(frame); }

  // The browser showing url, native on Wayland, as the session's user.
  pid_t StartBrowser(Browser browser, const std::string& url, const std::string& log) {
    if (browser == Browser::kChromium) {
      std::vector<std::string> args = testing::ChromiumArgs(
          url, sway.UserFolder("chromium"), kOutputW, kOutputH, testing::ChromiumMode::kApp);
      args.push_back("--ozone-platform=wayland");
      return sway.Spawn(args, {}, log);
    }
    const std::string profile = sway.UserFolder("firefox");
    if (!testing::WriteFirefoxProfile(profile, 1.0)) return -1;
    std::vector<std::string> env = testing::FirefoxEnv();
    for (std::string& e : env) {
      if (e.rfind("MOZ_ENABLE_WAYLAND=", 0) == 0) e = "MOZ_ENABLE_WAYLAND=1";
      if (e.rfind("GDK_BACKEND=", 0) == 0) e = "GDK_BACKEND=wayland";
    }
    return sway.Spawn(testing::FirefoxArgs(url, profile), env, log);
  }
};

Stage* stage = nullptr;

class WlrOnSway : public ::testing::TestWithParam<Browser> {
 protected:
  static void SetUpTestSuite() {
    if (testing::SwaySession::Available()) stage = new Stage;
  }
  static void TearDownTestSuite() {
    delete stage;
    stage = nullptr;
  }
};

#ifdef KELVORA_WAYLAND_PROGRAM
void KelvoraPlays(Stage& s, int port, const std::string& shots);
#endif

TEST_P(WlrOnSway, SeesClicksAndZoomsThePage) {
  const Browser browser = GetParam();
  if (!testing::SwaySession::Available()) GTEST_SKIP() << "sway is not installed";
  if (browser == Browser::kChromium && !testing::ChromiumAvailable())
    GTEST_SKIP() << "chromium is not installed";
  if (browser == Browser::kFirefox && !testing::FirefoxAvailable())
    GTEST_SKIP() << "firefox-esr is not installed";
  ASSERT_TRUE(stage && stage->error.empty()) << (stage ? stage->error : "no stage");
  const Clock::time_point caseStart = Clock::now();
  const std::string shots = std::string(KELVORA_ARTIFACTS) + "/wlr-sway-" + Name(browser);
  WaylandBackend& wlr = *stage->wlr;

  const int seed = browser == Browser::kChromium ? 41 : 42;
  testing::Child table({MARIVO_TABLE_BIN, "serve", "--port", "0", "--seed", std::to_string(seed)});
  ASSERT_TRUE(table.Started());
  const int port = testing::ReadServedPort(table);
  ASSERT_GT(port, 0);
  marivo::Game game(static_cast<std::uint64_t>(seed));
  const DibImagePtr title = marivo::RenderArea(game.GetView());
  ASSERT_TRUE(title);

  ASSERT_TRUE(wlr.MovePointer(kCorner.x, kCorner.y)) << wlr.StateLine();
  Running shown{stage->StartBrowser(browser, "http://127.0.0.1:" + std::to_string(port) + "/",
                                    shots + "-browser.log")};
  ASSERT_GT(shown.pid, 0);

  // The capture shows the table's title screen exactly as the table drew it.
  WaylandFrame frame;
  std::optional<Point> at;
  const bool seen =
      WaitFor([&] { return stage->Frame(frame) && (at = FindArea(frame, *title)); }, 60s);
  stage->sway.Screenshot(shots + "-title.png");
  ASSERT_TRUE(seen) << "the capture never showed the title screen pixel for pixel (the canvas is "
                    << DrawnWidth(frame) << " pixels wide)";
  EXPECT_EQ(frame.width, kOutputW);
  EXPECT_EQ(frame.height, kOutputH);
  const double pageAfter = Ms(Clock::now() - caseStart);

  // Foreign toplevel names the browser in front.
  const std::optional<WaylandToplevel> front = wlr.FrontWindow();
  ASSERT_TRUE(front) << "sway lists no windows";
  EXPECT_TRUE(front->activated);
  EXPECT_NE(front->title.find("Marivo"), std::string::npos) << front->title;
  EXPECT_FALSE(front->appId.empty());

  // PLAY, clicked through the virtual pointer: a hit on element 0, the lobby next.
  const marivo::AreaRect play = marivo::ElementRect(game.GetView(), 0);
  const marivo::AreaPoint centre{(play.left + play.right) / 2, (play.top + play.bottom) / 2};
  const Clock::time_point clicked = Clock::now();
  ASSERT_TRUE(wlrtool::Click(wlr, at->x + centre.x, at->y + centre.y)) << wlr.StateLine();
  // The table's counter is asked as fast as it answers, for the time the click took.
  while (TableCount(port, "clicks") < 1 && Clock::now() - clicked < 5s) {
  }
  ASSERT_GE(TableCount(port, "clicks"), 1) << "the page saw no click";
  const double clickMs = Ms(Clock::now() - clicked);
  ASSERT_TRUE(wlr.MovePointer(kCorner.x, kCorner.y));
  std::optional<testing::Json> state = testing::TableState(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("kind").get<int>(), 4) << state->dump();
  EXPECT_EQ(state->at("misses").get<int>(), 0) << state->dump();
  ASSERT_EQ(state->at("lastClicks").size(), 1u) << state->dump();
  const testing::Json& click = state->at("lastClicks").at(0);
  EXPECT_EQ(click.at("x").get<int>(), centre.x) << state->dump();
  EXPECT_EQ(click.at("y").get<int>(), centre.y) << state->dump();
  EXPECT_EQ(click.at("hit"), 0) << state->dump();
  game.Click(centre, 0);
  const DibImagePtr lobby = marivo::RenderArea(game.GetView());
  EXPECT_TRUE(WaitFor([&] { return stage->Frame(frame) && FindArea(frame, *lobby) == at; }, 10s))
      << "the capture never showed the lobby where the title was";
  stage->sway.Screenshot(shots + "-lobby.png");
  // Kelvora's own reader finds the game in the captured output and reads what the table holds.
  const DibImagePtr output = wlrtool::FramePicture(frame);
  ASSERT_TRUE(output);
  const inspect::InspectResult read = inspect::InspectPicture(*output);
  EXPECT_EQ(read.kind, 4);
  const marivo::AreaPoint anchor = marivo::AnchorPoint(4);
  EXPECT_EQ(read.origin, (Point{at->x + anchor.x, at->y + anchor.y}));
  EXPECT_EQ(read.signature, state->at("signature").get<std::string>());

  // Control+minus through the virtual keyboard zooms the page out one step (90 %), Control+0
  // back to one pixel per page pixel.
  // (Firefox lays the 90 % canvas out at 681 pixels, Chromium at 684.)
  ASSERT_TRUE(wlrtool::PressKey(wlr, Key::Minus, true)) << wlr.StateLine();
  const int zoomedOut = kCanvasWidth * 9 / 10;
  EXPECT_TRUE(WaitFor(
      [&] { return stage->Frame(frame) && std::abs(DrawnWidth(frame) - zoomedOut) <= 6; }, 10s))
      << "Control+minus left the canvas " << DrawnWidth(frame) << " pixels wide";
  stage->sway.Screenshot(shots + "-zoomed.png");
  ASSERT_TRUE(wlrtool::PressKey(wlr, Key::Zero, true)) << wlr.StateLine();
  EXPECT_TRUE(WaitFor([&] { return stage->Frame(frame) && FindArea(frame, *lobby) == at; }, 10s))
      << "after Control+0 the canvas is " << DrawnWidth(frame) << " pixels wide";
  EXPECT_EQ(TableCount(port, "misses"), 0);

#ifdef KELVORA_WAYLAND_PROGRAM
  KelvoraPlays(*stage, port, shots);
#endif
  // The browser closed, foreign toplevel no longer lists it in front.
  testing::StopProcess(shown.pid);
  shown.pid = -1;
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::optional<WaylandToplevel> now = wlr.FrontWindow();
        return now && now->title.find("Marivo") == std::string::npos;
      },
      10s))
      << "the closed browser is still named in front";
  std::printf(
      "[ case     ] %s on sway: the page seen after %.0f ms, a click reached it %.1f ms "
      "after the motion began, %.0f s in all\n",
      Name(browser).c_str(), pageAfter, clickMs,
      std::chrono::duration<double>(Clock::now() - caseStart).count());
}

INSTANTIATE_TEST_SUITE_P(Browsers, WlrOnSway,
                         ::testing::Values(Browser::kChromium, Browser::kFirefox),
                         [](const ::testing::TestParamInfo<Browser>& info) {
                           return Name(info.param);
                         });

std::uint64_t Checksum(const WaylandFrame& frame) {
  std::uint64_t sum = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < 4 * frame.width; ++x)
      sum = sum * 31 + frame.pixels[static_cast<std::size_t>(y) * frame.stride + x];
  return sum;
}

// A compositor that goes away: every call says so, nothing crashes, and a frame already taken
// stays readable. A socket where nothing listens opens no backend.
TEST(WlrBackendOnSway, ACompositorThatGoesAwayEndsTheSessionQuietly) {
  if (!testing::SwaySession::Available()) GTEST_SKIP() << "sway is not installed";
  testing::SwaySession sway({.width = 640, .height = 480});
  ASSERT_TRUE(sway.Ok()) << sway.Error();
  std::string error;
  std::unique_ptr<WaylandBackend> wlr;
  ASSERT_TRUE(WaitFor([&] { return (wlr = OpenWlrBackend(error, sway.Socket())) != nullptr; }, 10s))
      << error;
  WaylandFrame held;
  ASSERT_TRUE(wlr->LatestFrame(held));
  EXPECT_EQ(wlr->MonitorSize(), (Point{640, 480}));
  EXPECT_TRUE(wlr->Running());
  EXPECT_EQ(wlr->StateLine(), "");
  EXPECT_EQ(wlr->PointerPosition(), std::nullopt);
  const std::string socket = sway.Socket();
  const std::uint64_t heldSum = Checksum(held);

  sway.Kill();
  // The first call after it went sends into the closed connection (no SIGPIPE, no success).
  EXPECT_FALSE(wlr->MovePointer(10, 10));
  EXPECT_FALSE(wlr->Button(MouseButton::Left, true));
  EXPECT_FALSE(wlr->KeyEvent(Key::Control, true));
  WaylandFrame frame;
  EXPECT_FALSE(wlr->LatestFrame(frame) && frame.sequence != held.sequence);
  EXPECT_FALSE(wlr->Running());
  EXPECT_EQ(wlr->StateLine(), "the connection to the compositor was lost");
  // The frame taken before is still whole (its memory is the frame's own).
  EXPECT_EQ(Checksum(held), heldSum);
  wlr.reset();

  EXPECT_EQ(OpenWlrBackend(error, socket), nullptr);
  EXPECT_NE(error, "");
}

#ifdef KELVORA_WAYLAND_PROGRAM
// The settings a player would choose to watch it play (as in the X11 browser test).
constexpr const char* kSettings =
    "[SPEED]\nPlaySpeed:=1\n"
    "[GENERAL]\nAlwaysHint:=1\nMinimizeToTray:=0\nAlwaysOnTop:=1\n"
    "[AUTO-PLAY]\nAlwaysPlayAgain:=1\nPlayTime:=6\n"
    "[SOUND]\nPlaySoundOnStart:=0\nPlaySoundOnStart2:=0\n"
    "[WEB]\nMakerSite:=http://127.0.0.1:9\n";
constexpr int kKelvoraX = 1340;  // as kSwayRules places it
constexpr int kSkinHeight = 328;
constexpr int kGames = 3;

// The rectangle sway gives the window titled title (from its tree), if it shows.
std::optional<Rect> SwayWindow(const testing::SwaySession& sway, const std::string& title) {
  const std::optional<testing::Json> tree = testing::ParseJson(sway.Swaymsg({"-t", "get_tree"}));
  if (!tree) return std::nullopt;
  std::optional<Rect> found;
  const std::function<void(const testing::Json&)> walk = [&](const testing::Json& node) {
    if (node.contains("name") && node.at("name").is_string() &&
        node.at("name").get<std::string>() == title && node.contains("rect")) {
      const testing::Json& r = node.at("rect");
      const int x = r.at("x").get<int>(), y = r.at("y").get<int>();
      found = Rect{x, y, x + r.at("width").get<int>(), y + r.at("height").get<int>()};
    }
    for (const char* key : {"nodes", "floating_nodes"})
      if (node.contains(key))
        for (const testing::Json& child : node.at(key)) walk(child);
  };
  walk(*tree);
  return found;
}

void KelvoraPlays(Stage& s, int port, const std::string& shots) {
  WaylandBackend& wlr = *s.wlr;
  // Kelvora from a folder of its own that its user owns, its settings beside it.
  const std::string folder = s.sway.UserFolder("kelvora-" + std::to_string(port));
  const std::string binary = folder + "/kelvora";
  fs::copy_file(KELVORA_BIN, binary, fs::copy_options::overwrite_existing);
  std::ofstream(folder + "/Orvanti.ini") << kSettings;
  for (const std::string& f : {binary, folder + "/Orvanti.ini"})
    ASSERT_EQ(::chown(f.c_str(), 65534, 65534) == 0 || ::geteuid() != 0, true);
  Running kelvora{s.sway.Spawn(
      {binary}, {"XDG_CONFIG_HOME=" + s.sway.UserFolder("config"), "GDK_BACKEND=wayland"},
      shots + "-kelvora.log")};
  ASSERT_GT(kelvora.pid, 0);
  std::optional<Rect> box;
  ASSERT_TRUE(WaitFor(
      [&] {
        box = SwayWindow(s.sway, "Kelvora 3.2 - Zentro version");
        return box && box->left >= kKelvoraX - 10;
      },
      20s))
      << "Kelvora's window did not show at the right edge";
  const int skinTop = box->bottom - kSkinHeight;
  const auto playHintShows = [&](int id) {
    WaylandFrame frame;
    if (!wlr.LatestFrame(frame)) return false;
    const Point at = testing::SkinButtonAt(kIdPlayHint);
    const DibImagePtr button = wlrtool::FramePicture(
        frame, {box->left + at.x, skinTop + at.y, box->left + at.x + kButtonWidth,
                skinTop + at.y + kButtonHeight});
    return button && testing::ShowsPicture(*button, id, 0, 0);
  };
  // AutoPlay, clicked by the test's virtual pointer until it shows on (once the game is found).
  const Point autoPlay = testing::SkinButtonAt(kIdAutoPlay);
  bool on = false;
  for (int attempt = 0; attempt < 15 && !on; ++attempt) {
    if (playHintShows(kPlayHintBitmaps.disabled)) break;
    wlrtool::Click(wlr, box->left + autoPlay.x + kButtonWidth / 2,
                   skinTop + autoPlay.y + kButtonHeight / 2);
    wlr.MovePointer(kCorner.x, kCorner.y);
    on = WaitFor([&] { return playHintShows(kPlayHintBitmaps.disabled); }, 4s);
  }
  on = on || playHintShows(kPlayHintBitmaps.disabled);
  s.sway.Screenshot(shots + "-kelvora-start.png");
  ASSERT_TRUE(on) << "AutoPlay did not turn on";
  const bool played = WaitFor([&] { return TableCount(port, "games") >= kGames; },
                              std::chrono::minutes(3 * kGames));
  s.sway.Screenshot(shots + "-kelvora-played.png");
  ASSERT_TRUE(played) << TableCount(port, "games") << " games, " << TableCount(port, "clicks")
                      << " clicks";
  // `kelvora --stop`, as a key binding of sway's runs it: auto-play stops at once.
  std::string said;
  EXPECT_EQ(s.sway.Run({binary, "--stop"}, &said), 0) << said;
  const int clicksAtStop = TableCount(port, "clicks");
  EXPECT_TRUE(WaitFor([&] { return playHintShows(kPlayHintBitmaps.normal); }, 2s))
      << "auto-play still runs after kelvora --stop";
  EXPECT_FALSE(WaitFor([&] { return TableCount(port, "clicks") > clicksAtStop + 1; }, 2s))
      << "clicks went on after kelvora --stop";
  const std::optional<testing::Json> state = testing::TableState(port);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->at("offRule").get<int>(), 0) << state->dump();
  EXPECT_EQ(state->at("misses").get<int>(), 0) << state->dump();
}
#endif

}  // namespace
}  // namespace kelvora
