// The program kelvora as a player starts it: the real binary as a child process on a private X
// server with openbox, seen through the screen's pixels and the window manager's properties,
// and driven with XTest clicks. Each test runs a copy of the program in a folder of its own,
// with the settings file it needs beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/X11Desktop.h"
#include "settings/SaveSettings.h"
#include "tests/support/FolderSystem.h"
#include "tests/support/KelvoraProcess.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/TableState.h"
#include "tests/support/WebServer.h"
#include "tests/support/XTools.h"
#include "tests/support/XvfbServer.h"
#include "ui/DibWx.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

using Geometry = testing::WindowBox;
using testing::SamePixel;
using testing::ScopedDisplayEnv;
using testing::Shell;
using testing::SkinButtonAt;
using testing::SkinButtonRect;
using testing::WaitFor;
using testing::WindowGeometry;
using testing::XvfbOptions;
using testing::XvfbServer;

class ProgramDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    server = std::make_unique<XvfbServer>(
        XvfbOptions{.width = 1024, .height = 768, .windowManager = true});
    ASSERT_TRUE(server->Ok()) << server->Error();
    display_ = std::make_unique<ScopedDisplayEnv>(server->DisplayName());
    desktop = X11Desktop::Open(nullptr);
    ASSERT_TRUE(desktop);
  }
  void TearDown() override {
    desktop.reset();
    display_.reset();
    server.reset();
  }
  static inline std::unique_ptr<XvfbServer> server;
  static inline std::unique_ptr<X11Desktop> desktop;

 private:
  std::unique_ptr<ScopedDisplayEnv> display_;
};
::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramDisplay);

std::string Property(unsigned long id, const std::string& name) {
  return Shell("xprop -id " + std::to_string(id) + " " + name + " 2>/dev/null");
}

// The first picture of a window's _NET_WM_ICON (what the taskbar and the window switcher show):
// width, height and ARGB values, top row first; empty without one.
std::vector<unsigned long> WindowIcon(unsigned long id) {
  const std::string text =
      Shell("xprop -id " + std::to_string(id) + " -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null");
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return {};
  std::vector<unsigned long> values;
  std::istringstream list(text.substr(eq + 1));
  for (std::string item; std::getline(list, item, ',');) values.push_back(std::stoul(item));
  if (values.size() < 2 || values.size() < 2 + values[0] * values[1]) return {};
  values.resize(2 + values[0] * values[1]);
  return values;
}

// One running copy of the program in a folder of its own.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_.Ok());
    settings_.PlaySoundOnStart = false;
  }
  void TearDown() override {
    if (trayPid_ > 0) XvfbServer::StopProcess(trayPid_);
  }

  // Writes the settings file beside the copy and starts it; true once its window shows.
  bool Start() {
    testing::FolderSystem folder(program_.Folder());
    Platform platform = ThePlatform();
    platform.system = &folder;
    {
      ScopedPlatform scoped(platform);
      if (!WriteSettingsFile(settings_)) return false;
    }
    // The maker's site on loopback: a test's own server, else a port where nothing listens, so
    // that no test reaches out of the machine for the news.
    std::ofstream(program_.File("Orvanti.ini"), std::ios::app)
        << (makerSite_.empty() ? std::string(testing::kNoNewsIni)
                               : "[WEB]\nMakerSite:=" + makerSite_ + "\n");
    if (!program_.Start(*ProgramDisplay::server,
                        {.env = env_, .timeout = std::chrono::seconds(15)}))
      return false;
    window_ = program_.Window();
    start_ = Now();
    return true;
  }

  Geometry Now() { return WindowGeometry(window_).value_or(Geometry{}); }
  // The skin's top-left corner on the screen (below the menu bar).
  wxPoint SkinOrigin(const Geometry& g) { return wxPoint(g.x, g.y + MenuHeight()); }
  int MenuHeight() { return start_.height - kSkinHeight; }

  DibImagePtr Grab(const Geometry& g) {
    return ProgramDisplay::desktop->Screen().CaptureScreen(g.x, g.y, g.x + g.width - 1,
                                                           g.y + g.height - 1);
  }
  // Pixels of the window's client area (from skinTop below the menu bar) that differ from the
  // skin (from its row skinRow), outside the rectangles left out.
  int SkinMismatches(const DibImage& shot, int skinRow, const std::vector<Rect>& leftOut) {
    const DibImagePtr skin = LoadResourcePicture(kSkinBitmap);
    if (!skin) return -1;
    int bad = 0;
    const int rows = shot.Height() - MenuHeight();
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < kSkinWidth; ++x) {
        bool skip = false;
        for (const Rect& r : leftOut)
          skip = skip || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        if (!skip && !SamePixel(shot, x, y + MenuHeight(), *skin, x, y + skinRow)) ++bad;
      }
    return bad;
  }
  // Whether the picture with this id shows at client point at (below the menu bar).
  bool ShowsBitmap(const DibImage& shot, int id, Point at) {
    return testing::ShowsPicture(shot, id, at.x, at.y + MenuHeight());
  }
  void Click(Point screen, int times = 1) {
    // At a hand's pace: the pointer arrives, then each press and release a little apart.
    InputService& input = ProgramDisplay::desktop->Input();
    input.MoveCursor(screen.x, screen.y);
    for (int i = 0; i < times; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      input.SendButton(MouseButton::Left, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      input.SendButton(MouseButton::Left, false);
    }
  }
  void PointerAway() { ProgramDisplay::desktop->Input().MoveCursor(1020, 5); }
  void Keep(const std::string& name) {
    if (const char* shots = std::getenv("KELVORA_TEST_SHOTS"))
      ProgramDisplay::server->Screenshot(std::string(shots) + "/" + name + ".png");
  }

  testing::KelvoraProcess program_;
  SettingsValues settings_;
  std::string makerSite_;
  // Extra "NAME=value" entries of the program's environment.
  std::vector<std::string> env_;
  pid_t trayPid_ = -1;
  unsigned long window_ = 0;
  Geometry start_;
};

struct ButtonLook {
  int id;
  int bitmap;
};
constexpr ButtonLook kExpandedLooks[] = {
    {kIdShowHint, 147}, {kIdPlayHint, 144}, {kIdAutoPlay, 150}, {kIdCollapse, 138}};

TEST_F(Program, WindowIsDrawnAsDesigned) {
  PointerAway();
  ASSERT_TRUE(Start());
  EXPECT_EQ(start_.width, kSkinWidth);
  EXPECT_GT(MenuHeight(), 10);  // the menu bar sits above the skin
  EXPECT_LT(MenuHeight(), 60);

  const SlotRects slots = ComputeSlotRects(kSkinWidth, kSkinHeight);
  const Rect slot2 = slots[2];
  std::vector<Rect> leftOut{slots[0], slots[1], slot2};
  for (const ButtonLook& b : kExpandedLooks) leftOut.push_back(SkinButtonRect(b.id));
  // Drawn once the skin shows everywhere but the buttons and the status text.
  DibImagePtr shot;
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(Now());
    return shot && SkinMismatches(*shot, 0, leftOut) == 0;
  })) << (shot ? SkinMismatches(*shot, 0, leftOut) : -1)
      << " pixels differ from the skin";
  ASSERT_TRUE(shot);
  for (const ButtonLook& b : kExpandedLooks)
    EXPECT_TRUE(ShowsBitmap(*shot, b.bitmap, SkinButtonAt(b.id))) << "button " << b.id;

  // "Games: 0" in slot 2: white text where the skin is dark.
  int white = 0;
  for (int y = slot2.top; y < slot2.bottom; ++y)
    for (int x = slot2.left; x < slot2.right; ++x) {
      const std::uint8_t* p = shot->TopRow(y + MenuHeight()) + 3 * x;
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  EXPECT_GT(white, 20);
  // With no game on the screen the search says so in slot 0: dark text on the light strip.
  const auto darkInSlot0 = [&] {
    shot = Grab(Now());
    int dark = 0;
    for (int y = slots[0].top; shot && y < slots[0].bottom; ++y)
      for (int x = slots[0].left; x < slots[0].right; ++x) {
        const std::uint8_t* p = shot->TopRow(y + MenuHeight()) + 3 * x;
        dark += p[0] < 80 && p[1] < 80 && p[2] < 80;
      }
    return dark;
  };
  EXPECT_TRUE(WaitFor([&] { return darkInSlot0() > 20; }, std::chrono::seconds(10)));
  Keep("kelvora-started");

  // The window's icon is icon 128 with its pure white see-through, as in the icon files the
  // package installs for the desktop and the Windows icon: opaque elsewhere.
  const DibImagePtr art = LoadResourcePicture(128);
  ASSERT_TRUE(art);
  const std::vector<unsigned long> icon = WindowIcon(window_);
  ASSERT_EQ(icon.size(), 2u + static_cast<std::size_t>(art->Width() * art->Height()));
  ASSERT_EQ(icon[0], static_cast<unsigned long>(art->Width()));
  int clear = 0, wrong = 0;
  for (int y = 0; y < art->Height(); ++y)
    for (int x = 0; x < art->Width(); ++x) {
      const std::uint8_t* p = art->TopRow(y) + 3 * x;
      const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
      const unsigned long alpha = icon[2 + y * art->Width() + x] >> 24;
      clear += white;
      wrong += alpha != (white ? 0u : 255u);
    }
  EXPECT_GT(clear, 0) << "icon 128 has no white to show through";
  EXPECT_EQ(wrong, 0) << "pixels of the window's icon with the wrong transparency";
}

// The window on a scaled screen, as each case's desktop asks for it: the toolkit's scale for the
// whole window (GDK_SCALE) draws every part that many device pixels per pixel, crisp; large text
// (Xft.dpi) gives the window the sizes for it. In each the skin, the buttons and the status texts
// are in their places on the skin, the pointer on a button lights that button, and real clicks
// on Collapse and Expand work it.
struct ScreenScaleCase {
  const char* name;
  std::vector<std::string> env;
  std::string resources;  // X resources the program reads at start
  int scale;              // device pixels per skin pixel
  int menuSlack;          // the width beyond the skin's that a menu bar of large text may need
};

void PrintTo(const ScreenScaleCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramOnScaledScreen : public Program,
                              public ::testing::WithParamInterface<ScreenScaleCase> {};

TEST_P(ProgramOnScaledScreen, DrawsEveryPartInPlaceAndClicksLandOnTheButtons) {
  const ScreenScaleCase& c = GetParam();
  const int s = c.scale;
  testing::ScopedXResources resources(c.resources);
  env_ = c.env;
  PointerAway();
  ASSERT_TRUE(Start());

  // The skin below the menu bar; the window as large as the case says.
  DibImagePtr shot;
  int top = -1;
  ASSERT_TRUE(WaitFor([&] {
    shot = Grab(Now());
    return shot && (top = testing::SkinTop(*shot, s)) > 0;
  })) << "no skin at scale "
      << s;
  // The client area is the skin's size below the menu bar: large text grows the menu bar, not
  // the window manager's caption, and the window grows by the menu bar alone.
  const Geometry g = Now();
  EXPECT_GE(g.width, kSkinWidth * s);
  EXPECT_LE(g.width, kSkinWidth * s + c.menuSlack);
  EXPECT_EQ(g.height - top, kSkinHeight * s);
  const Point origin{0, top};

  // Everything the skin shows but the buttons and the status line's and statistics' texts, at
  // scale x scale pixels each, its edge continued where the window is wider (the menu bar of
  // large text); the buttons' pictures the same way.
  const int columns = g.width / s;
  const SlotRects slots = ComputeSlotRects(kSkinWidth, kSkinHeight);
  std::vector<Rect> leftOut{slots[0], slots[1], slots[2]};
  for (const ButtonLook& b : kExpandedLooks) leftOut.push_back(SkinButtonRect(b.id));
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(Now());
    return shot && testing::SkinMismatches(*shot, origin, s, 0, kSkinHeight, leftOut, columns) == 0;
  })) << (shot ? testing::SkinMismatches(*shot, origin, s, 0, kSkinHeight, leftOut, columns) : -1)
      << " pixels differ from the skin";
  for (const ButtonLook& b : kExpandedLooks) {
    const Point at = SkinButtonAt(b.id);
    EXPECT_TRUE(testing::ShowsPicture(*shot, b.bitmap, at.x * s, top + at.y * s, s))
        << "button " << b.id;
  }
  // "Games: 0" white in slot 2, in the status font's size (13 pixels to the em: about 55 skin
  // pixels wide); the search's word in slot 0, dark on the light status line.
  EXPECT_GT(testing::TextPixels(*shot, origin, s, slots[2], true), 20 * s * s);
  const int games = testing::TextWidth(*shot, origin, s, slots[2], true);
  EXPECT_GT(games, 45 * s);
  EXPECT_LT(games, 65 * s);
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = Grab(Now());
        return shot && testing::TextPixels(*shot, origin, s, slots[0], false) > 20 * s * s;
      },
      std::chrono::seconds(10)));
  Keep(std::string("kelvora-scaled-") + c.name);

  // The pointer on AutoPlay lights AutoPlay: the button is where the screen shows it.
  const auto onScreen = [&](int id, int dy = 0) {
    const Point at = SkinButtonAt(id, dy);
    return Point{g.x + origin.x + (at.x + kButtonWidth / 2) * s,
                 g.y + origin.y + (at.y + kButtonHeight / 2) * s};
  };
  ProgramDisplay::desktop->Input().MoveCursor(onScreen(kIdAutoPlay).x, onScreen(kIdAutoPlay).y);
  const Point autoPlay = SkinButtonAt(kIdAutoPlay);
  EXPECT_TRUE(WaitFor([&] {
    shot = Grab(Now());
    return shot && testing::ShowsPicture(*shot, kAutoPlayBitmaps.hover, autoPlay.x * s,
                                         top + autoPlay.y * s, s);
  }));
  // Collapse and Expand by real clicks: the window loses and gets back 232 skin rows.
  Click(onScreen(kIdCollapse));
  EXPECT_TRUE(WaitFor([&] { return Now().height == g.height - kCollapseOffset * s; }))
      << Now().height;
  Click(onScreen(kIdCollapse, -kCollapseOffset));
  EXPECT_TRUE(WaitFor([&] { return Now().height == g.height; })) << Now().height;
  PointerAway();
}

INSTANTIATE_TEST_SUITE_P(
    Scales, ProgramOnScaledScreen,
    ::testing::Values(ScreenScaleCase{"96dpi", {}, "", 1, 0},
                      ScreenScaleCase{"GDK_SCALE_2", {"GDK_SCALE=2"}, "", 2, 0},
                      ScreenScaleCase{"Xft_dpi_144", {}, "Xft.dpi: 144\n", 1, 40}),
    [](const ::testing::TestParamInfo<ScreenScaleCase>& info) { return info.param.name; });

TEST_F(Program, CollapseAndExpandTwiceRestoreHeightAndButtons) {
  PointerAway();
  ASSERT_TRUE(Start());
  const wxPoint origin = SkinOrigin(start_);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const Point collapse = SkinButtonAt(kIdCollapse);
    Click({origin.x + collapse.x + 46, origin.y + collapse.y + 15});
    ASSERT_TRUE(WaitFor([&] { return Now().height == start_.height - kCollapseOffset; }));
    PointerAway();
    // Collapsed: the skin from row 232, the buttons 232 higher, Expand on 1006, Show Hint
    // disabled.
    const int up = -kCollapseOffset;
    // Left out: the buttons and the status line, whose text follows the search ticks.
    const SlotRects collapsedSlots = ComputeSlotRects(kSkinWidth, kSkinHeight - kCollapseOffset);
    std::vector<Rect> buttons{collapsedSlots[0], collapsedSlots[1]};
    for (const ButtonLook& b : kExpandedLooks) buttons.push_back(SkinButtonRect(b.id, up));
    DibImagePtr shot;
    const auto collapsedLooksRight = [&] {
      shot = Grab(Now());
      return shot && SkinMismatches(*shot, kCollapseOffset, buttons) == 0 &&
             ShowsBitmap(*shot, 141, SkinButtonAt(kIdCollapse, up)) &&
             ShowsBitmap(*shot, 163, SkinButtonAt(kIdShowHint, up)) &&
             ShowsBitmap(*shot, 144, SkinButtonAt(kIdPlayHint, up)) &&
             ShowsBitmap(*shot, 150, SkinButtonAt(kIdAutoPlay, up));
    };
    EXPECT_TRUE(WaitFor(collapsedLooksRight));
    if (round == 0) Keep("kelvora-collapsed");

    const Point expand = SkinButtonAt(kIdCollapse, up);
    Click({origin.x + expand.x + 46, origin.y + expand.y + 15});
    ASSERT_TRUE(WaitFor([&] { return Now().height == start_.height; }));
    PointerAway();
    const Geometry g = Now();
    EXPECT_EQ(g.x, start_.x);
    EXPECT_EQ(g.y, start_.y);
    EXPECT_EQ(g.width, start_.width);
    const SlotRects slots = ComputeSlotRects(kSkinWidth, kSkinHeight);
    std::vector<Rect> leftOut{slots[0], slots[1], slots[2]};
    for (const ButtonLook& b : kExpandedLooks) leftOut.push_back(SkinButtonRect(b.id));
    EXPECT_TRUE(WaitFor([&] {
      shot = Grab(Now());
      if (!shot || SkinMismatches(*shot, 0, leftOut) != 0) return false;
      for (const ButtonLook& b : kExpandedLooks)
        if (!ShowsBitmap(*shot, b.bitmap, SkinButtonAt(b.id))) return false;
      return true;
    })) << (shot ? SkinMismatches(*shot, 0, leftOut) : -1)
        << " pixels differ";
  }
}

TEST_F(Program, StaysAboveOtherWindows) {
  settings_.AlwaysOnTop = true;
  ASSERT_TRUE(Start());
  EXPECT_NE(Property(window_, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);

  // Another window, activated over the same place, stays below it.
  const pid_t other = ProgramDisplay::server->Spawn(
      {"xmessage", "-geometry",
       "400x400+" + std::to_string(start_.x) + "+" + std::to_string(start_.y), "another window"});
  ASSERT_GT(other, 0);
  unsigned long otherId = 0;
  ASSERT_TRUE(WaitFor([&] {
    const auto ids = testing::WindowIds(Shell("xdotool search --onlyvisible --class xmessage"));
    if (!ids.empty()) otherId = ids.front();
    return otherId != 0;
  }));
  Shell("xdotool windowactivate " + std::to_string(otherId) + " 2>/dev/null");
  const auto stackIndex = [&](unsigned long id) {
    // Bottom to top.
    const std::string list = Shell("xprop -root _NET_CLIENT_LIST_STACKING");
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", id);
    return list.find(hex);
  };
  EXPECT_TRUE(WaitFor([&] {
    return Shell("xdotool getactivewindow").find(std::to_string(otherId)) != std::string::npos;
  }));
  const auto ours = stackIndex(window_);
  const auto theirs = stackIndex(otherId);
  ASSERT_NE(ours, std::string::npos);
  ASSERT_NE(theirs, std::string::npos);
  EXPECT_GT(ours, theirs);
  XvfbServer::StopProcess(other);
}

TEST_F(Program, MinimiseGoesToTheTrayAndADoubleClickRestores) {
  trayPid_ = ProgramDisplay::server->Spawn(
      {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request"});
  ASSERT_GT(trayPid_, 0);
  ASSERT_TRUE(WaitFor([&] {
    return !testing::WindowIds(Shell("xdotool search --onlyvisible --class trayer")).empty();
  }));
  settings_.MinimizeToTray = true;
  ASSERT_TRUE(Start());
  Shell("xdotool windowminimize " + std::to_string(window_));
  // The window goes and a window of the program shows inside the tray.
  std::optional<Geometry> icon;
  const auto findIcon = [&] {
    icon.reset();
    std::vector<Geometry> trays;
    for (unsigned long id :
         testing::WindowIds(Shell("xdotool search --onlyvisible --class trayer")))
      if (auto g = WindowGeometry(id)) trays.push_back(*g);
    for (unsigned long id : testing::WindowIds(
             Shell("xdotool search --pid " + std::to_string(program_.Pid()) + " ''"))) {
      const auto g = WindowGeometry(id);
      if (!g || !g->viewable || g->width < 8 || g->height < 8) continue;
      for (const Geometry& t : trays)
        if (g->x >= t.x && g->y >= t.y && g->x + g->width <= t.x + t.width &&
            g->y + g->height <= t.y + t.height)
          icon = g;
    }
    return icon.has_value();
  };
  ASSERT_TRUE(WaitFor([&] { return !Now().viewable && findIcon(); }));
  Keep("kelvora-in-tray");
  Click({icon->x + icon->width / 2, icon->y + icon->height / 2}, 2);
  EXPECT_TRUE(WaitFor([&] { return Now().viewable; }));
  EXPECT_TRUE(WaitFor([&] { return !findIcon(); }))
      << "icon still at " << icon->x << "," << icon->y << " " << icon->width << "x" << icon->height;
  EXPECT_NE(Property(window_, "WM_STATE").find("Normal"), std::string::npos);
}

TEST_F(Program, WithoutATrayMinimiseIsTheOrdinaryMinimise) {
  settings_.MinimizeToTray = true;
  ASSERT_TRUE(Start());
  Shell("xdotool windowminimize " + std::to_string(window_));
  ASSERT_TRUE(
      WaitFor([&] { return Property(window_, "WM_STATE").find("Iconic") != std::string::npos; }));
  // Well past the moment it would have gone to a tray, it is still an iconic window that the
  // window manager can bring back.
  EXPECT_FALSE(
      WaitFor([&] { return Property(window_, "WM_STATE").find("Iconic") == std::string::npos; },
              std::chrono::milliseconds(600)));
  Shell("xdotool windowactivate " + std::to_string(window_) + " 2>/dev/null");
  EXPECT_TRUE(WaitFor([&] { return Now().viewable; }));
}

TEST_F(Program, AutoPlayByARealClickPlaysTheTableAndAHeldButtonStopsIt) {
  testing::Child table({MARIVO_TABLE_BIN, "window", "--seed", "77", "--port", "0"},
                       {"DISPLAY=" + ProgramDisplay::server->DisplayName()});
  ASSERT_TRUE(table.Started());
  const int port = testing::ReadServedPort(table);
  ASSERT_GT(port, 0);
  settings_.PlaySpeed = 1;
  settings_.AlwaysHint = true;
  ASSERT_TRUE(Start());
  // Side by side: Kelvora at the left edge, the table right of it.
  Shell("xdotool windowmove " + std::to_string(window_) + " 0 0");
  ASSERT_TRUE(WaitFor([&] { return Now().x < 10 && Now().y < 40; }));
  std::vector<unsigned long> tables;
  ASSERT_TRUE(WaitFor([&] {
    tables = testing::WindowIds(Shell("xdotool search --onlyvisible --classname '^marivo-table$'"));
    return !tables.empty();
  }));
  Shell("xdotool windowmove " + std::to_string(tables.front()) + " 232 0");

  const wxPoint origin = SkinOrigin(Now());
  const Point autoPlay = SkinButtonAt(kIdAutoPlay);
  // It finds the game by itself: the hint appears in the display panel.
  const DibImagePtr skin = LoadResourcePicture(kSkinBitmap);
  ASSERT_TRUE(skin);
  const auto panelShowsSomething = [&] {
    const DibImagePtr shot = Grab(Now());
    if (!shot) return false;
    int changed = 0;
    for (int y = kDisplayRect.top; y < kDisplayRect.bottom; ++y)
      for (int x = kDisplayRect.left; x < kDisplayRect.right; ++x)
        changed += !SamePixel(*shot, x, y + MenuHeight(), *skin, x, y);
    return changed > 200;
  };
  ASSERT_TRUE(WaitFor(panelShowsSomething, std::chrono::seconds(20)));
  Keep("kelvora-hint");

  Click({origin.x + autoPlay.x + 46, origin.y + autoPlay.y + 15});
  PointerAway();
  // Stop shows while it plays, and it plays a whole game by the rules.
  EXPECT_TRUE(WaitFor([&] {
    const DibImagePtr shot = Grab(Now());
    return shot && ShowsBitmap(*shot, kStopBitmaps.normal, autoPlay);
  }));
  ASSERT_TRUE(
      WaitFor([&] { return testing::TableCount(port, "games") >= 1; }, std::chrono::seconds(90)))
      << testing::TableCount(port, "clicks") << " clicks";
  Keep("kelvora-playing");

  // The left button held still, away from both windows: after 3 s play stops for good.
  InputService& input = ProgramDisplay::desktop->Input();
  input.MoveCursor(1020, 760);
  input.SendButton(MouseButton::Left, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  const int clicksAtStop = testing::TableCount(port, "clicks");
  EXPECT_FALSE(WaitFor([&] { return testing::TableCount(port, "clicks") != clicksAtStop; },
                       std::chrono::seconds(2)));
  input.SendButton(MouseButton::Left, false);
  EXPECT_TRUE(WaitFor([&] {
    const DibImagePtr shot = Grab(Now());
    return shot && ShowsBitmap(*shot, kAutoPlayBitmaps.normal, autoPlay);
  }));
  EXPECT_EQ(testing::TableCount(port, "offRule"), 0);
  EXPECT_EQ(testing::TableCount(port, "misses"), 0);
}

TEST_F(Program, ShowsTheNewsOfTheConfiguredMakersSite) {
  testing::WebServer site;
  ASSERT_TRUE(site.Ok());
  site.Serve("/tickertext/ticker.txt",
             {.body = "1/1/2000 12:00 AM\n12/31/2099 11:00 PM\n600\nMARIVO\n"
                      "New Marivo rooms open today: come and play a round with us\n"});
  makerSite_ = site.Site();
  PointerAway();
  ASSERT_TRUE(Start());
  // The strip over the placeholder at the status line's right end: white text on red.
  DibImagePtr shot;
  EXPECT_TRUE(WaitFor(
      [&] {
        shot = Grab(Now());
        return shot && testing::ShowsNewsStrip(*shot);
      },
      std::chrono::seconds(15)))
      << (shot ? testing::NewsStripPixels(*shot).red : -1) << " red and "
      << (shot ? testing::NewsStripPixels(*shot).white : -1) << " white pixels";
  EXPECT_EQ(site.Requests("/tickertext/ticker.txt"), 1);
  Keep("kelvora-ticker");
}

TEST(ProgramCommandLine, VersionAndNoDisplay) {
  int status = -1;
  EXPECT_EQ(Shell(std::string(KELVORA_BIN) + " --version", &status), "kelvora 3.2\n");
  EXPECT_EQ(status, 0);

  // Without a display the program says why in one line and ends with status 1. A Wayland
  // session is reached through its desktop portal (here there is none: the session bus is
  // unreachable), unless X11 is asked for.
  const std::string noX = "kelvora: no X display";
  const std::string noPortal = "kelvora: cannot share the screen of this Wayland session (";
  const std::string neither = "kelvora: needs an X11 display or a Wayland compositor";
  struct Case {
    const char* env;
    std::string starts;
    const char* named;
  };
  const char* clean =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u KELVORA_DESKTOP "
      "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus";
  for (const Case& c : {
           Case{"", noX, "DISPLAY=\"\""},
           Case{"DISPLAY=:987", noX, "DISPLAY=\":987\""},
           Case{"DISPLAY=", noX, "DISPLAY=\"\""},
           Case{"XDG_SESSION_TYPE=x11", noX, "DISPLAY=\"\""},
           Case{"XDG_SESSION_TYPE=wayland", neither, "WAYLAND_DISPLAY"},
           Case{"WAYLAND_DISPLAY=wayland-0", noPortal, "KELVORA_DESKTOP=x11"},
           Case{"DISPLAY= WAYLAND_DISPLAY=wayland-1 XDG_SESSION_TYPE=wayland", noPortal,
                "no session bus"},
           Case{"DISPLAY=:987 WAYLAND_DISPLAY=wayland-0", noPortal, "XWayland"},
           // X11 asked for in a Wayland session: an unreachable display is the display's fault.
           Case{"KELVORA_DESKTOP=x11 DISPLAY=:987 WAYLAND_DISPLAY=wayland-0", noX,
                "DISPLAY=\":987\""},
           Case{"KELVORA_DESKTOP=wayland DISPLAY=:987", noPortal, "no session bus"},
           Case{"KELVORA_DESKTOP=mir", "kelvora: KELVORA_DESKTOP=\"mir\"", "x11 nor wayland"},
       }) {
    SCOPED_TRACE(c.env);
    const std::string out =
        Shell(std::string(clean) + " " + c.env + " " + KELVORA_BIN + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
    EXPECT_NE(out.find(c.named), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
  }
}

}  // namespace
}  // namespace kelvora
