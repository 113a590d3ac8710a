// Game window discovery on the simulated desktop: which windows are candidates, and how the
// game window is chosen, confirmed, locked and given up.
#include "ReadingFixture.h"

namespace kelvora::reading_test {
namespace {

constexpr std::uint32_t kBackground = Rgb(200, 0, 200);

class DiscoveryTest : public SimFixture {
 protected:
  WindowId Add(std::string title, std::string cls, Rect rect) {
    SimWindow w;
    w.title = std::move(title);
    w.className = std::move(cls);
    w.rect = rect;
    return desk_.AddWindow(std::move(w));
  }
  std::vector<WindowId> Candidates() {
    std::vector<WindowId> out;
    const std::int32_t n = ListCandidateWindows(out);
    EXPECT_EQ(n, static_cast<std::int32_t>(out.size()));
    return out;
  }
};

TEST_F(DiscoveryTest, SizeLimits) {
  struct Case {
    std::int32_t w, h;
    bool candidate;
  };
  for (const Case c : {Case{451, 401, true}, Case{450, 401, false}, Case{451, 400, false},
                       Case{1200, 900, true}}) {
    const WindowId id = Add("Game", "Chromium", {100, 50, 100 + c.w, 50 + c.h});
    EXPECT_EQ(Candidates() == std::vector<WindowId>{id}, c.candidate) << c.w << "x" << c.h;
    desk_.RemoveWindow(id);
  }
}

TEST_F(DiscoveryTest, TitleClassAndStateFilters) {
  const Rect big{0, 0, 800, 600};
  struct Case {
    const char* title;
    const char* cls;
    bool candidate;
  };
  const Case cases[] = {
      {"", "Chromium", false},
      {"Shop - Microsoft Store", "Chromium", false},
      {"microsoft store", "Chromium", true},  // the title test is case-sensitive
      {"Game", "MyButtonHost", false},        // substring anywhere in the class
      {"Game", "button", true},               // class test is case-sensitive
      {"Game", "Qt5QWindowIcon", false},
      {"Contacts", "MSBLWindowClass", false},
      {"Game", "libBRDlg", false},
      {"Game", "#32770", false},
      {"Game", "firefox", true},
  };
  for (const Case& c : cases) {
    const WindowId id = Add(c.title, c.cls, big);
    EXPECT_EQ(Candidates().size(), c.candidate ? 1u : 0u) << c.title << " / " << c.cls;
    desk_.RemoveWindow(id);
  }
  // Hidden, minimised, non-normal, own, cloaked (on another virtual desktop, a suspended store
  // app's frame) and click-through windows (an overlay, which no click plays) are never
  // candidates.
  for (int which = 0; which < 6; ++which) {
    SimWindow w;
    w.title = "Game";
    w.className = "Chromium";
    w.rect = big;
    w.visible = which != 0;
    w.minimised = which == 1;
    w.normalType = which != 2;
    w.own = which == 3;
    w.cloaked = which == 4;
    w.clickThrough = which == 5;
    const WindowId id = desk_.AddWindow(std::move(w));
    EXPECT_TRUE(Candidates().empty()) << which;
    desk_.RemoveWindow(id);
  }
}

TEST_F(DiscoveryTest, CandidatesFrontToBack) {
  const WindowId back = Add("Back", "firefox", {0, 0, 900, 700});
  Add("Small", "firefox", {0, 0, 300, 300});
  const WindowId front = Add("Front", "Chromium", {50, 50, 950, 750});
  EXPECT_EQ(Candidates(), (std::vector<WindowId>{front, back}));
  GameScreen gs;
  EXPECT_TRUE(gs.FindGameWindow());
  EXPECT_EQ(gs.GameWindow(), front);
  EXPECT_TRUE(gs.HasGameWindow());
}

TEST_F(DiscoveryTest, OwnWindowNeverChosen) {
  SimWindow own;
  own.title = "Kelvora";
  own.className = "kelvora";
  own.rect = {0, 0, 900, 700};
  own.own = true;
  const WindowId game = Add("Game", "Chromium", {0, 0, 900, 700});
  desk_.AddWindow(std::move(own));
  GameScreen gs;
  EXPECT_TRUE(gs.FindGameWindow());
  EXPECT_EQ(gs.GameWindow(), game);
  desk_.RemoveWindow(game);
  EXPECT_FALSE(gs.FindGameWindow());
  EXPECT_FALSE(gs.HasGameWindow());
}

TEST_F(DiscoveryTest, ChildWindowByTitle) {
  const WindowId frame = Add("Frame", "ApplicationFrameWindow", {0, 0, 900, 700});
  auto child = [&](const char* title, WindowId parent) {
    SimWindow w;
    w.title = title;
    w.parent = parent;
    w.rect = {0, 0, 10, 10};
    return desk_.AddWindow(std::move(w));
  };
  const WindowId empty = child("", frame);
  const WindowId a = child("Start - Microsoft Edge", frame);
  const WindowId b = child("News - microsoft edge beta", a);
  (void)empty;
  EXPECT_EQ(FindChildWindowByTitle(frame, {"Microsoft Edge"}, {}, true), a);
  EXPECT_EQ(FindChildWindowByTitle(frame, {"microsoft edge"}, {}, true), b);
  EXPECT_EQ(FindChildWindowByTitle(frame, {"microsoft edge"}, {"Start"}, false), b);
  EXPECT_EQ(FindChildWindowByTitle(frame, {"Edge", "News"}, {"beta"}, false), kNoWindow);
  EXPECT_EQ(FindChildWindowByTitle(frame, {}, {}, true), a);  // empty titles never count
  EXPECT_EQ(FindChildWindowByTitle(kNoWindow, {}, {}, true), kNoWindow);
  EXPECT_TRUE(IsBrowserFrame(frame));
  const WindowId plain = Add("Frame", "ApplicationFrameWindow", {0, 0, 900, 700});
  EXPECT_FALSE(IsBrowserFrame(plain));
}

}  // namespace
}  // namespace kelvora::reading_test
