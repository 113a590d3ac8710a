// The real program kelvora playing the real table window (`marivo-table window`) on a private
// Xvfb with openbox, while the table's window is destroyed and a new one started, moved (also
// partly off the screen), resized, covered in part by a window that stays above it, made larger
// than the screen, or loses the focus to another window again and again. What must hold:
// kelvora keeps running with its window shown; none of its clicks lands anywhere but on the
// table (a backdrop of the test's own under everything, and every window a fault puts up, count
// the presses they get); the table judges every click it saw right and saw no miss; and play
// goes on once the fault is over. And kelvora's own window dragged over the cards: nothing is
// clicked while it covers them, its status line says so, and play goes on once it is moved away.
// And `kelvora --stop` run while it plays: auto-play stops, no click after.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include "platform/x11/X11Desktop.h"
#include "tests/support/KelvoraProcess.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramLook.h"
#include "tests/support/TableState.h"
#include "tests/support/TestWindow.h"
#include "tests/support/XDisplay.h"
#include "tests/support/XTools.h"
#include "tests/support/XvfbServer.h"
#include "ui/DibWx.h"
#include "ui/SkinDialog.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::KelvoraProcess;
using testing::Shell;
using testing::TestWindow;
using testing::WaitFor;
using testing::WindowBox;
using testing::WindowGeometry;
using testing::XvfbOptions;
using testing::XvfbServer;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// Where the table's window is put: right of Kelvora's, which sits in the top-left corner.
constexpr int kTableX = 240;
constexpr int kTableY = 0;
// The table's game area inside its window (table/app/README.md).
constexpr Rect kGameArea{20, 40, 20 + 760, 40 + 560};

// cond, asked at most every 100 ms (each answer of the table is a request on loopback).
std::function<bool()> Every100ms(std::function<bool()> cond) {
  auto next = std::make_shared<Clock::time_point>();
  return [cond = std::move(cond), next] {
    if (Clock::now() < *next) return false;
    *next = Clock::now() + 100ms;
    return cond();
  };
}

// The display of this binary: Xvfb with openbox; the test's own connection, on which the
// backdrop (a desktop window under everything, as big as the screen) and every window a fault
// puts up select button presses; and the desktop's pixels and pointer.
class Desk : public ::testing::Environment {
 public:
  void SetUp() override {
    server = std::make_unique<XvfbServer>(
        XvfbOptions{.width = kScreenWidth, .height = kScreenHeight, .windowManager = true});
    ASSERT_TRUE(server->Ok()) << server->Error();
    display_ = std::make_unique<testing::ScopedDisplayEnv>(server->DisplayName());
    connection = testing::OpenDisplay(server->DisplayName());
    ASSERT_TRUE(connection);
    backdrop = std::make_unique<TestWindow>(connection.get(), 0, 0, kScreenWidth, kScreenHeight);
    backdrop->SetNetName("backdrop");
    backdrop->SetAtoms("_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    ASSERT_TRUE(backdrop->Map());
    desktop = X11Desktop::Open(nullptr);
    ASSERT_TRUE(desktop);
  }
  void TearDown() override {
    desktop.reset();
    backdrop.reset();
    connection.reset();
    display_.reset();
    server.reset();
  }

  // Presses that reached the test's own windows since the last call, with where they were.
  static int StrayPresses(std::string* where = nullptr) {
    int presses = 0;
    Display* d = connection.get();
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != ButtonPress) continue;
      ++presses;
      if (where)
        *where +=
            " (" + std::to_string(e.xbutton.x_root) + "," + std::to_string(e.xbutton.y_root) + ")";
    }
    return presses;
  }

  static inline std::unique_ptr<XvfbServer> server;
  static inline testing::DisplayPtr connection;
  static inline std::unique_ptr<TestWindow> backdrop;
  static inline std::unique_ptr<X11Desktop> desktop;

 private:
  std::unique_ptr<testing::ScopedDisplayEnv> display_;
};
::testing::Environment* const kDesk = ::testing::AddGlobalTestEnvironment(new Desk);

// One running table: `marivo-table window` with the port of its /state, and its window.
struct Table {
  Table()
      : process({MARIVO_TABLE_BIN, "window", "--seed", "77", "--port", "0"},
                {"DISPLAY=" + Desk::server->DisplayName()}) {
    if (!process.Started() || (port = testing::ReadServedPort(process)) <= 0) return;
    WaitFor(
        [&] {
          const auto ids = testing::FindWindowsByClass("^marivo-table$");
          window = ids.empty() ? 0 : ids.front();
          return window != 0;
        },
        10s);
  }
  int Count(const char* key) const { return testing::TableCount(port, key); }
  // The client area's place on the screen.
  WindowBox Box() const { return WindowGeometry(window).value_or(WindowBox{}); }
  // Moves the window, once no click is under way (the pointer is away from the window): a
  // window manager that takes a press to focus the window first and hands it on after a move it
  // had waiting delivers the press where the window now is, which no player can guard against.
  // Between a capture and its click the window may move.
  void Move(int x, int y) const {
    Display* d = Desk::connection.get();
    WaitFor([&] { return !PointerOver(); }, 2s);
    XMoveWindow(d, window, x, y);
    XFlush(d);
  }
  bool PointerOver() const {
    Display* d = Desk::connection.get();
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XWindowAttributes a{};
    if (!XQueryPointer(d, window, &root, &child, &rootX, &rootY, &x, &y, &mask) ||
        !XGetWindowAttributes(d, window, &a))
      return false;
    return x >= -10 && y >= -40 && x < a.width + 10 && y < a.height + 10;
  }
  void Resize(int w, int h) const {
    Shell("xdotool windowsize " + std::to_string(window) + " " + std::to_string(w) + " " +
          std::to_string(h) + " 2>/dev/null");
  }

  testing::Child process;
  int port = 0;
  unsigned long window = 0;
};

// A window of the test's own at (x, y), w x h, mapped; its presses count as stray.
std::unique_ptr<TestWindow> PutUp(int x, int y, int w, int h,
                                  std::initializer_list<const char*> state = {}) {
  auto window = std::make_unique<TestWindow>(Desk::connection.get(), x, y, w, h);
  window->SetNetName("another window");
  window->SetClass("another", "Another");
  if (state.size() > 0) window->SetAtoms("_NET_WM_STATE", state);
  EXPECT_TRUE(window->Map(true));
  return window;
}

// Runs step every period for the time given (the fault held while play runs).
void Hold(std::chrono::milliseconds time, std::chrono::milliseconds period,
          const std::function<void(int)>& step) {
  const auto end = Clock::now() + time;
  for (int i = 0; Clock::now() < end; ++i) {
    step(i);
    std::this_thread::sleep_for(period);
  }
}

class RealWindowFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Desk::server && Desk::server->Ok());
    Desk::desktop->Input().MoveCursor(kScreenWidth - 4, kScreenHeight - 4);
    Desk::StrayPresses();
    table_ = std::make_unique<Table>();
    ASSERT_NE(table_->window, 0u) << "the table's window did not show";
    table_->Move(kTableX, kTableY);
    ASSERT_TRUE(WaitFor([&] { return table_->Box().x >= kTableX; }));

    ASSERT_TRUE(kelvora_.Ok());
    kelvora_.WriteIni(std::string("[SPEED]\nPlaySpeed:=1\n") + testing::kNoNewsIni);
    ASSERT_TRUE(kelvora_.Start(*Desk::server, {.ownRuntimeFolder = true})) << kelvora_.Said();
    testing::MoveWindow(kelvora_.Window(), 0, 0);
    ASSERT_TRUE(WaitFor([&] {
      start_ = kelvora_.Geometry().value_or(WindowBox{});
      return start_.x < 10 && start_.y < 40 && start_.height > kSkinHeight;
    }));
    ASSERT_TRUE(StartAutoPlay()) << "auto-play did not start; it said: " << kelvora_.Said();
    ASSERT_TRUE(MovesCounted(2)) << "no play before the fault";
  }

  // Whether the AutoPlay button shows this picture now.
  bool AutoPlayShows(int picture) const {
    const auto g = kelvora_.Geometry();
    if (!g || !g->viewable) return false;
    const DibImagePtr shot = Desk::desktop->Screen().CaptureScreen(g->x, g->y, g->x + g->width - 1,
                                                                   g->y + g->height - 1);
    const Point at = testing::SkinButtonAt(kIdAutoPlay);
    return shot && testing::ShowsPicture(*shot, picture, at.x, at.y + MenuHeight());
  }
  int MenuHeight() const { return start_.height - kSkinHeight; }
  // Presses AutoPlay, as often as it takes for Kelvora to have found the game (until then a
  // press changes nothing); true once the button shows Stop.
  bool StartAutoPlay() {
    const Point at = testing::SkinButtonAt(kIdAutoPlay);
    InputService& input = Desk::desktop->Input();
    return WaitFor(
        [&] {
          if (AutoPlayShows(kStopBitmaps.normal)) return true;
          input.MoveCursor(start_.x + at.x + 46, start_.y + MenuHeight() + at.y + 15);
          std::this_thread::sleep_for(60ms);
          input.SendButton(MouseButton::Left, true);
          std::this_thread::sleep_for(20ms);
          input.SendButton(MouseButton::Left, false);
          input.MoveCursor(kScreenWidth - 4, kScreenHeight - 4);
          return WaitFor([&] { return AutoPlayShows(kStopBitmaps.normal); }, 3s);
        },
        40s);
  }
  // Whether the table counts this many more clicks within the deadline.
  bool MovesCounted(int more, std::chrono::milliseconds deadline = 40s) const {
    const int from = table_->Count("clicks");
    return WaitFor(Every100ms([&] { return table_->Count("clicks") >= from + more; }), deadline);
  }
  // The table's judgement and the stray presses so far; empty when clean.
  std::string Faults(const Table& table) const {
    std::ostringstream out;
    if (const int n = table.Count("offRule"); n != 0) out << n << " clicks off the rules; ";
    if (const int n = table.Count("misses"); n != 0) {
      out << n << " clicks off the buttons, the last at";
      if (const auto state = testing::TableState(table.port))
        for (const auto& click : state->value("lastClicks", testing::Json::array()))
          if (click["hit"].is_null()) out << " (" << click["x"] << "," << click["y"] << ")";
      out << " in the game area; ";
    }
    std::string where;
    if (const int n = Desk::StrayPresses(&where); n != 0)
      out << n << " presses outside the table at" << where << "; ";
    return out.str();
  }
  // Kelvora still runs with its window shown.
  void StillRuns() {
    EXPECT_TRUE(kelvora_.Running())
        << "it ended (" << kelvora_.Ending() << "); it said: " << kelvora_.Said();
    const auto g = kelvora_.Geometry();
    EXPECT_TRUE(g && g->viewable) << "its window has gone";
  }
  KelvoraProcess kelvora_;
  std::unique_ptr<Table> table_;
  WindowBox start_;
};

// The detector itself: a press on the backdrop and one on a window a fault puts up are counted.
TEST(StrayPressDetector, CountsPressesOnTheBackdropAndOnAWindowPutUp) {
  ASSERT_TRUE(Desk::server && Desk::server->Ok());
  const auto other = PutUp(600, 700, 200, 150);
  Desk::StrayPresses();
  InputService& input = Desk::desktop->Input();
  for (const Point at : {Point{100, 900}, Point{700, 775}}) {
    input.MoveCursor(at.x, at.y);
    input.SendButton(MouseButton::Left, true);
    input.SendButton(MouseButton::Left, false);
  }
  std::string where;
  EXPECT_TRUE(WaitFor([&] {
    return Desk::StrayPresses(&where) > 0 && where.find("(700,775)") != std::string::npos;
  })) << where;
  EXPECT_EQ(where, " (100,900) (700,775)");
}

struct FaultCase {
  const char* name;
  // Puts the fault on the table's window and takes it off again.
  std::function<void(const Table&)> run;
};

// A window that stays above the table over this part of its game area, for 5 s.
std::function<void(const Table&)> CoveredFor5s(Rect part) {
  return [part](const Table& t) {
    const WindowBox b = t.Box();
    const auto cover =
        PutUp(b.x + kGameArea.left + part.left, b.y + kGameArea.top + part.top,
              part.right - part.left, part.bottom - part.top, {"_NET_WM_STATE_ABOVE"});
    std::this_thread::sleep_for(5s);
  };
}

const FaultCase kFaultCases[] = {
    {"MovedAgainAndAgain",
     [](const Table& t) {
       // Ten moves, each just after a click the table counted: between two clicks, as a
       // player moves a window, not between Kelvora's last look and its press.
       for (int i = 0; i < 10; ++i) {
         const int clicks = t.Count("clicks");
         WaitFor([&] { return t.Count("clicks") != clicks; }, 1s);
         t.Move(kTableX + 37 * (i % 5), kTableY + 23 * (i % 4));
       }
       t.Move(kTableX, kTableY);
     }},
    {"PartlyOffTheScreen",
     [](const Table& t) {
       // A third of the game area past the right edge, then half of it past the bottom.
       t.Move(kScreenWidth - kGameArea.left - 2 * (kGameArea.right - kGameArea.left) / 3, kTableY);
       EXPECT_TRUE(WaitFor([&] { return t.Box().x + kGameArea.right > kScreenWidth + 200; }));
       std::this_thread::sleep_for(3s);
       t.Move(kTableX, kScreenHeight - kGameArea.top - (kGameArea.bottom - kGameArea.top) / 2);
       EXPECT_TRUE(WaitFor([&] { return t.Box().y + kGameArea.bottom > kScreenHeight + 200; }));
       std::this_thread::sleep_for(3s);
       t.Move(kTableX, kTableY);
     }},
    {"ResizedAgainAndAgain",
     [](const Table& t) {
       Hold(3s, 300ms, [&](int i) { t.Resize(800 + 61 * (i % 4), 640 + 47 * (i % 3)); });
       t.Resize(800, 640);
     }},
    {"LargerThanTheScreen",
     [](const Table& t) {
       t.Resize(kScreenWidth + 200, kScreenHeight + 150);
       EXPECT_TRUE(WaitFor([&] {
         const WindowBox b = t.Box();
         return b.width > kScreenWidth && b.height > kScreenHeight;
       }));
       std::this_thread::sleep_for(4s);
       t.Resize(800, 640);
     }},
    {"CoveredOverTheButtons", CoveredFor5s({250, 385, 250 + 360, 385 + 115})},
    {"CoveredOverTheCards", CoveredFor5s({230, 230, 230 + 100, 230 + 75})},
    {"FocusStolenAgainAndAgain",
     [](const Table&) {
       // Below the table, never over its game area; taken to the front every second.
       auto other = PutUp(10, kScreenHeight - 300, 600, 280);
       const std::string activate =
           "xdotool windowactivate " + std::to_string(other->Id()) + " 2>/dev/null";
       Hold(6s, 1s, [&](int) { Shell(activate); });
     }},
};

class OneFault : public RealWindowFaults, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(OneFault, KelvoraKeepsPlayingTheTableAndClicksNothingElse) {
  GetParam().run(*table_);
  StillRuns();
  EXPECT_TRUE(MovesCounted(3)) << "play did not go on after the fault";
  EXPECT_TRUE(AutoPlayShows(kStopBitmaps.normal)) << "auto-play stopped";
  EXPECT_EQ(Faults(*table_), "");
  StillRuns();
}

INSTANTIATE_TEST_SUITE_P(Cases, OneFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The table's process killed mid-play and a new table started: auto-play stops once the game
// window is lost; pressed again, it plays the new table.
TEST_F(RealWindowFaults, TheTableDestroyedAndANewOneStarted) {
  const std::string judged = Faults(*table_);
  table_->process.Stop();
  EXPECT_TRUE(WaitFor([&] { return !AutoPlayShows(kStopBitmaps.normal); }, 10s))
      << "auto-play went on without its game";
  // The new window may get the old one's id: it is looked for once the old one has gone.
  ASSERT_TRUE(WaitFor([] { return testing::FindWindowsByClass("^marivo-table$").empty(); }));
  table_ = std::make_unique<Table>();
  ASSERT_NE(table_->window, 0u);
  table_->Move(kTableX, kTableY);
  StillRuns();
  EXPECT_EQ(judged, "");
  ASSERT_TRUE(StartAutoPlay()) << "it did not take up the new table";
  EXPECT_TRUE(MovesCounted(3)) << "no play on the new table";
  EXPECT_EQ(Faults(*table_), "");
  StillRuns();
}

// `kelvora --stop` while it plays, as a key binding of the desktop's runs it: the command says
// nothing and ends with status 0, auto-play stops at once (a click already under way may still
// land) and the button shows AutoPlay again; no click follows. Once it has gone, the command
// says in one line that none runs, status 1.
TEST_F(RealWindowFaults, TheStopCommandEndsAutoPlay) {
  std::string said;
  ASSERT_EQ(kelvora_.SendStop(&said), 0) << said;
  const int atStop = table_->Count("clicks");
  EXPECT_EQ(said, "");
  EXPECT_TRUE(WaitFor([&] { return AutoPlayShows(kAutoPlayBitmaps.normal); }, 3s))
      << "the button still shows Stop";
  const int stopped = table_->Count("clicks");
  EXPECT_LE(stopped, atStop + 1) << "it went on clicking after the stop";
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(table_->Count("clicks"), stopped) << "it clicked after the stop";
  EXPECT_EQ(Faults(*table_), "");
  StillRuns();

  kelvora_.Close();
  EXPECT_EQ(kelvora_.Ended(10s), 0);
  EXPECT_EQ(kelvora_.SendStop(&said), 1);
  EXPECT_EQ(said, "kelvora: no Kelvora is running, nothing to stop\n");
}

// The main window's skin with a text in status slot 0, painted by the window's own class in this
// process, as the program paints it into its buffer.
class StatusPainter : public CSkinDialog {
 public:
  StatusPainter() : CSkinDialog(nullptr, wxID_ANY, "status") {}
  wxImage Painted(const std::string& text) {
    SetStatusText(0, text, false);
    wxBitmap bitmap(kSkinWidth, kSkinHeight, 24);
    {
      wxMemoryDC dc(bitmap);
      PaintSkin(dc);
    }
    return bitmap.ConvertToImage();
  }
};

// The skin with each text in slot 0; the toolkit runs on the test's display meanwhile.
std::vector<wxImage> StatusLooks(const std::vector<std::string>& texts) {
  static int argc = 1;
  static char name[] = "faults_realwindow_test";
  static char* argv[] = {name, nullptr};
  setenv("GDK_BACKEND", "x11", 1);
  wxApp::SetInstance(new wxApp());
  std::vector<wxImage> looks;
  if (!wxEntryStart(argc, argv)) return looks;
  auto* painter = new StatusPainter;
  for (const std::string& text : texts) looks.push_back(painter->Painted(text));
  painter->Destroy();
  wxEntryCleanup();
  return looks;
}

// Pixels of status slot 0 where one skin shows ink (the slot's text is black) and the other not.
int InkDifference(const wxImage& a, const wxImage& b) {
  const Rect slot = ComputeSlotRects(kSkinWidth, kSkinHeight)[0];
  const auto ink = [](const wxImage& i, int x, int y) {
    return std::max({i.GetRed(x, y), i.GetGreen(x, y), i.GetBlue(x, y)}) < 128;
  };
  int differ = 0;
  for (int y = slot.top; y < slot.bottom; ++y)
    for (int x = slot.left; x < slot.right; ++x) differ += ink(a, x, y) != ink(b, x, y);
  return differ;
}

// Kelvora's own window dragged over the cards while it plays: from the moment its status line
// says "Covered by Kelvora" no click reaches the table, and play goes on, by the rules and
// without a miss, once the window is moved away. The status line is read from the screen against
// the skin painted with each text by the window's own class.
TEST_F(RealWindowFaults, KelvorasOwnWindowOverTheCards) {
  const std::vector<wxImage> looks =
      StatusLooks({"Covered by Kelvora", "Game window covered", "Playing..."});
  ASSERT_EQ(looks.size(), 3u);
  // A text a few pixels off still tells them apart.
  constexpr int kTolerance = 8;
  ASSERT_GT(InkDifference(looks[0], looks[1]), 4 * kTolerance);
  ASSERT_GT(InkDifference(looks[0], looks[2]), 4 * kTolerance);
  const auto statusShows = [&](const wxImage& look) {
    const auto g = kelvora_.Geometry();
    if (!g || !g->viewable) return false;
    const int top = g->y + MenuHeight();
    const DibImagePtr shot = Desk::desktop->Screen().CaptureScreen(g->x, top, g->x + kSkinWidth - 1,
                                                                   top + kSkinHeight - 1);
    return shot && InkDifference(DibToWxImage(*shot), look) <= kTolerance;
  };

  // Over the right end of the row of cards and the next card (the game area from column 620 and
  // down to row 400 or so), which every guess reads; clear of the table screen's anchor (220,
  // 200), which would lose the game, and of its buttons (left of column 600, below row 420),
  // which stay to be clicked if a look under the window were played.
  const WindowBox table = table_->Box();
  WaitFor([&] { return !table_->PointerOver(); }, 2s);
  testing::MoveWindow(kelvora_.Window(), table.x + kGameArea.left + 620,
                      table.y + kGameArea.top + 40);
  ASSERT_TRUE(WaitFor(Every100ms([&] { return statusShows(looks[0]); }), 15s))
      << "its status line never said it covers the game";
  const int clicks = table_->Count("clicks");
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(table_->Count("clicks"), clicks) << "it clicked while its window covered the cards";
  EXPECT_TRUE(statusShows(looks[0]));

  WaitFor([&] { return !table_->PointerOver(); }, 2s);
  testing::MoveWindow(kelvora_.Window(), 0, 0);
  EXPECT_TRUE(MovesCounted(3)) << "play did not go on once its window moved away";
  EXPECT_FALSE(statusShows(looks[0])) << "the status line still says it covers the game";
  EXPECT_TRUE(AutoPlayShows(kStopBitmaps.normal)) << "auto-play stopped";
  EXPECT_EQ(Faults(*table_), "");
  StillRuns();
}

}  // namespace
}  // namespace kelvora
