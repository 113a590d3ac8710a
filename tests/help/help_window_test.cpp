// The help and support commands in their windows on a real X server (Xvfb with openbox): the
// main window's menu items and the pages they open (through a recorded "open a page"), the
// About box's link areas clicked and hovered with XTest and checked from the screen's pixels,
// and the bug-report window, which X knows by its class "libBRDlg" and which pauses the play
// controller's search tick while it exists.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ControllerView.h"
#include "app/PlayController.h"
#include "app/dialog/BaseTemplateDlg.h"
#include "app/dialog/MainMenu.h"
#include "app/dialog/WxSystemService.h"
#include "help/AboutDlg.h"
#include "help/BugReportDlg.h"
#include "help/HelpUrls.h"
#include "platform/OpenableUrl.h"
#include "platform/sim/SimDesktop.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/DialogPlacement.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/WebServer.h"
#include "tests/support/WxOnXvfb.h"
#include "tests/support/XDesktop.h"
#include "tests/support/XTools.h"
#include "tests/support/XvfbServer.h"
#include "ui/DibWx.h"

namespace kelvora {
namespace {

using testing::PumpUntil;
using testing::ScopedDisplayEnv;
using testing::Shell;
using testing::TempDir;
using testing::WaitFor;
using testing::WebServer;
using testing::WriteText;
using testing::XvfbOptions;
using testing::XvfbServer;

::testing::Environment* const kEnvironment =
    testing::AddWxOnXvfb(XvfbOptions{.width = 1280, .height = 1024, .windowManager = true});

// Our own view of that display's windows, screen and input, after the application is up.
class DesktopOnXvfb : public ::testing::Environment {
 public:
  void SetUp() override {
    desktop_ = X11Desktop::Open(nullptr);
    ASSERT_TRUE(desktop_);
  }
  void TearDown() override { desktop_.reset(); }
  static X11Desktop& Desktop() { return *desktop_; }

 private:
  static inline std::unique_ptr<X11Desktop> desktop_;
};
::testing::Environment* const kDesktop = ::testing::AddGlobalTestEnvironment(new DesktopOnXvfb);

WebAddresses TestWeb() {
  return {.gameSite = "http://127.0.0.1:8080",
          .makerSite = "https://maker.example.net",
          .supportSite = "https://help.example.net",
          .supportEmail = "bugs@example.net"};
}

// The bug-report windows X has: (id, title) of the top-level windows of class "libBRDlg".
std::vector<WindowId> BugReportWindows() {
  WindowService& windows = DesktopOnXvfb::Desktop().Windows();
  std::vector<WindowId> found;
  for (WindowId w : windows.TopLevelWindows())
    if (windows.ClassName(w) == kBugReportClass && windows.Title(w) == kBugReportTitle)
      found.push_back(w);
  return found;
}

// Windows, screen and input are the real X server's; clock, timers, the executable's folder
// and "open a page" are the simulated desktop's, which records every page opened.
class HelpOnX : public ::testing::Test {
 protected:
  HelpOnX() : platform_(MakePlatform()) {
    testing::ResetProcessState();
    desk_.SetExecutableDir(dir_.Path());
  }
  ~HelpOnX() override {
    for (wxWindow* w : wxTopLevelWindows) w->Destroy();
    testing::PumpWx();
  }
  Platform MakePlatform() {
    Platform p = desk_.AsPlatform();
    Platform x = DesktopOnXvfb::Desktop().AsPlatform();
    p.windows = x.windows;
    p.screen = x.screen;
    p.input = x.input;
    return p;
  }
  const std::vector<std::string>& Urls() const { return desk_.UrlsOpened(); }

  void Click(wxPoint screen) {
    InputService& input = DesktopOnXvfb::Desktop().Input();
    input.MoveCursor(screen.x, screen.y);
    testing::PumpWx();
    input.SendButton(MouseButton::Left, true);
    input.SendButton(MouseButton::Left, false);
  }

  TempDir dir_;
  SimDesktop desk_;
  ScopedPlatform platform_;
};

void SendMenu(wxWindow* window, int command) {
  wxCommandEvent event(wxEVT_MENU, MenuItemId(command));
  event.SetEventObject(window);
  window->ProcessWindowEvent(event);
  testing::PumpWx();
}

TEST_F(HelpOnX, EveryMenuItemOfTheMainWindowDoesWhatItSays) {
  // The maker's site is a server of the test's own on loopback, which also serves the news.
  WebServer maker;
  ASSERT_TRUE(maker.Ok());
  maker.Serve(std::string(kTickerPath),
              {.body = "1/1/2000 8:00\n12/31/2099 8:00\n600\nALL\nNews\n"});
  const std::string site = maker.Site();
  WriteText(dir_.File("Orvanti.ini"),
            "[GENERAL]\nAlwaysOnTop:=0\n[WEB]\nGameSite:=http://127.0.0.1:8080/\n"
            "MakerSite:=" +
                site + "\nSupportSite:=not an address\n");
  auto* main = new CBaseTemplateDlg();
  main->SetControllerHooks({});
  main->OnInitDialog();
  main->Show();
  ASSERT_TRUE(PumpUntil([&] { return main->IsShownOnScreen(); }));
  wxMenuBar* bar = main->GetMenuBar();
  // The news came from there, once.
  ASSERT_TRUE(PumpUntil([&] {
    return main->Ticker().Strip() && main->Ticker().Strip()->IsShownOnScreen();
  })) << main->Ticker().StatusText();
  EXPECT_EQ(maker.Requests(std::string(kTickerPath)), 1);

  struct Case {
    int command;
    std::string url;
  };
  const Case pages[] = {
      {kCmdRoomTopics, "http://127.0.0.1:8080/games/marivo?tab=topics"},
      {kCmdRoomTeens, "http://127.0.0.1:8080/games/marivo?tab=teens"},
      {kCmdRoom20s, "http://127.0.0.1:8080/games/marivo?tab=20s"},
      {kCmdRoom30s, "http://127.0.0.1:8080/games/marivo?tab=30s"},
      {kCmdRoom40s, "http://127.0.0.1:8080/games/marivo?tab=40s"},
      {kCmdRoom50, "http://127.0.0.1:8080/games/marivo?tab=50"},
      {kCmdWebsite, site + "/"},
      {kCmdInstructions, site + "/kelvora/instructions"},
      // The malformed SupportSite fell back to the default.
      {kCmdRequestFeature, "https://support.example.com/request-a-feature"},
      {kCmdReferATovak, site + "/kelvora/refer-a-friend"},
  };
  for (const Case& c : pages) {
    SCOPED_TRACE(c.command);
    if (c.command != kCmdReferATovak) {  // 32773 is on no menu
      ASSERT_TRUE(bar->FindItem(MenuItemId(c.command)));
      EXPECT_TRUE(bar->IsEnabled(MenuItemId(c.command)));
    }
    const std::size_t before = Urls().size();
    SendMenu(main, c.command);
    ASSERT_EQ(Urls().size(), before + 1);
    EXPECT_EQ(Urls().back(), c.url);
  }

  // About Kelvora: the box runs modally; closing it changes nothing.
  EXPECT_TRUE(bar->IsEnabled(MenuItemId(kCmdAbout)));
  bool aboutSeen = false;
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* about = dynamic_cast<CAboutDlg*>(w); about && about->IsModal()) {
        aboutSeen = about->GetTitle() == "About Kelvora";
        about->EndModal(wxID_OK);
      }
  });
  closer.Start(200);
  const std::size_t beforeAbout = Urls().size();
  SendMenu(main, kCmdAbout);
  closer.Stop();
  EXPECT_TRUE(aboutSeen);
  EXPECT_EQ(Urls().size(), beforeAbout);

  // Submit a bug report: one window of class "libBRDlg", however often it is asked for; its
  // mail goes out only when the user presses Send.
  EXPECT_TRUE(bar->IsEnabled(MenuItemId(kCmdBugReport)));
  SendMenu(main, kCmdBugReport);
  SendMenu(main, kCmdBugReport);
  ASSERT_TRUE(PumpUntil([] { return !BugReportWindows().empty(); }));
  ASSERT_EQ(BugReportWindows().size(), 1u);
  const std::string wmClass =
      Shell("xprop -id " + std::to_string(BugReportWindows()[0]) + " WM_CLASS");
  EXPECT_NE(wmClass.find("\"libBRDlg\", \"libBRDlg\""), std::string::npos) << wmClass;
  EXPECT_EQ(Urls().size(), beforeAbout);
  auto* report = dynamic_cast<CBugReportDlg*>(wxWindow::FindWindowByName(kBugReportClass));
  ASSERT_NE(report, nullptr);
  report->Text()->SetValue("The AutoPlay button & the hint\ndisagree?");
  wxCommandEvent send(wxEVT_BUTTON, wxID_OK);
  send.SetEventObject(report->FindWindow(wxID_OK));
  report->FindWindow(wxID_OK)->ProcessWindowEvent(send);
  ASSERT_TRUE(PumpUntil([] { return BugReportWindows().empty(); }));
  ASSERT_EQ(Urls().size(), beforeAbout + 1);
  EXPECT_EQ(Urls().back().rfind("mailto:support@example.com?subject=Kelvora%203.2%20bug%20report"
                                "&body=The%20AutoPlay%20button%20%26%20the%20hint%0D%0Adisagree%3F",
                                0),
            0u)
      << Urls().back();
  EXPECT_NE(Urls().back().find("hlpmenu"), std::string::npos);
}

TEST_F(HelpOnX, WithoutAMakerSiteThereIsNoNewsAndNoMakersPage) {
  WriteText(dir_.File("Orvanti.ini"), "[GENERAL]\nAlwaysOnTop:=0\n");  // no [WEB] keys
  auto* main = new CBaseTemplateDlg();
  main->SetControllerHooks({});
  main->OnInitDialog();
  main->Show();
  ASSERT_TRUE(PumpUntil([&] { return main->IsShownOnScreen(); }));
  EXPECT_EQ(main->Web().makerSite, "");
  // No ticker: no worker, so no request; no strip over the placeholder, which stays hidden.
  EXPECT_FALSE(main->Ticker().Started());
  testing::PumpWx();
  EXPECT_EQ(main->Ticker().Strip(), nullptr);
  EXPECT_FALSE(main->Ticker().Settled());
  ASSERT_NE(main->FindWindow(kTickerPlaceholderId), nullptr);
  EXPECT_FALSE(main->FindWindow(kTickerPlaceholderId)->IsShown());
  // The maker's pages open nothing; the other pages open as before.
  for (int command : {kCmdWebsite, kCmdInstructions, kCmdReferATovak}) SendMenu(main, command);
  EXPECT_TRUE(Urls().empty()) << Urls().front();
  SendMenu(main, kCmdRoom20s);
  ASSERT_EQ(Urls().size(), 1u);
  EXPECT_EQ(Urls().back(), "https://games.example.com/games/marivo?tab=20s");
}

TEST(ProgramSystem, OpensOnlyWebAndMailAddresses) {
  for (const char* url : {"https://www.example.com/", "http://127.0.0.1:8080/games/marivo?tab=50",
                          "mailto:support@example.com?subject=a%20b"})
    EXPECT_TRUE(IsOpenableUrl(url)) << url;
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "--help",
                          "ftp://example.com", "https://example.com/a b", "https://x\n.example",
                          "HTTPS://example.com", "mailto:a@b.c\r\nBcc: x"})
    EXPECT_FALSE(IsOpenableUrl(url)) << url;
}

TEST_F(HelpOnX, BugReportCancelledSendsNothing) {
  BugReport("hlpmenu", kNoWindow, nullptr, TestWeb());
  ASSERT_TRUE(PumpUntil([] { return BugReportWindows().size() == 1; }));
  auto* report = dynamic_cast<CBugReportDlg*>(wxWindow::FindWindowByName(kBugReportClass));
  ASSERT_NE(report, nullptr);
  report->Text()->SetValue("never mind");
  report->Close();
  ASSERT_TRUE(PumpUntil([] { return BugReportWindows().empty(); }));
  EXPECT_TRUE(Urls().empty());
}

// The About box opens over the main window: centred on it as far as the screen allows, and
// mid-screen while the main window is hidden in the tray.
TEST_F(HelpOnX, AboutBoxOpensCentredOnTheMainWindowOrMidScreenWhileThatIsInTheTray) {
  testing::ExpectOpensCentredOnOwner(
      "About Kelvora", [](wxWindow* owner) { return new CAboutDlg(owner, TestWeb()); });
}

// The About box shown, with its link areas in screen coordinates.
class AboutBox : public HelpOnX {
 protected:
  virtual WebAddresses Web() const { return TestWeb(); }
  void SetUp() override {
    about_ = new CAboutDlg(nullptr, Web());
    about_->Move(200, 150);
    about_->Show();
    ASSERT_TRUE(PumpUntil([&] { return about_->IsShownOnScreen(); }));
    // Mapped, placed by the window manager and painted.
    ASSERT_TRUE(PumpUntil([&] {
      const DibImagePtr shot = Shot();
      return shot && BluePixels(*shot, Area(kIdContactLink)) > 0;
    }));
  }
  wxRect Area(int id) const {
    const wxWindow* area = about_->FindWindow(id);
    return wxRect(about_->ClientToScreen(area->GetPosition()), area->GetSize());
  }
  wxRect Client() const {
    return wxRect(about_->ClientToScreen(wxPoint(0, 0)), about_->GetClientSize());
  }
  DibImagePtr Shot() const {
    const wxRect c = Client();
    return DesktopOnXvfb::Desktop().Screen().CaptureScreen(c.x, c.y, c.GetRight(), c.GetBottom());
  }
  // Pure blue pixels (the links' colour) of the shot inside the screen rectangle r.
  int BluePixels(const DibImage& shot, const wxRect& r) const {
    const wxRect c = Client();
    int n = 0;
    for (int y = r.y; y <= r.GetBottom(); ++y)
      for (int x = r.x; x <= r.GetRight(); ++x) {
        const int sx = x - c.x, sy = y - c.y;
        if (sx < 0 || sy < 0 || sx >= shot.Width() || sy >= shot.Height()) continue;
        const std::uint8_t* p = shot.TopRow(sy) + 3 * sx;  // blue, green, red
        if (p[0] == kLinkBlue && p[1] == kLinkGreen && p[2] == kLinkRed) ++n;
      }
    return n;
  }
  // The pointer rests near at as a hand holds it, moving a pixel to and fro so that motion keeps
  // coming while the box answers, until cond holds.
  bool HoverUntil(wxPoint at, const std::function<bool()>& cond) {
    InputService& input = DesktopOnXvfb::Desktop().Input();
    int step = 0;
    return PumpUntil([&] {
      input.MoveCursor(at.x + (step++ & 1), at.y);
      return cond();
    });
  }
  // The gap between the two link areas, at their height.
  wxRect Gap() const {
    const wxRect contact = Area(kIdContactLink), website = Area(kIdWebsiteLink);
    return wxRect(wxPoint(contact.GetRight() + 1, contact.y),
                  wxPoint(website.x - 1, contact.GetBottom()));
  }

  CAboutDlg* about_ = nullptr;
};

TEST_F(AboutBox, AClickOpensExactlyOnePageInsideALinkAndNoneBetween) {
  const wxRect gap = Gap();
  ASSERT_GT(gap.width, 4);
  struct Case {
    wxPoint at;
    const char* url;  // nullptr: nothing opens
  };
  const wxRect website = Area(kIdWebsiteLink), contact = Area(kIdContactLink);
  const Case cases[] = {
      {wxPoint(gap.x + gap.width / 2, gap.y + gap.height / 2), nullptr},
      {wxPoint(website.x + website.width / 2, website.y + website.height / 2),
       "https://maker.example.net/"},
      {wxPoint(contact.GetRight() + 1, contact.y + 2), nullptr},  // just outside
      {wxPoint(contact.x + 1, contact.GetBottom()), "https://help.example.net/contact-support.php"},
      {wxPoint(website.x, website.y), "https://maker.example.net/"},
  };
  // Each click is followed by one that opens a page, so "nothing opened" is known once the
  // next page has arrived: events come in order.
  std::size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    Click(c.at);
    if (!c.url) continue;
    ++expected;
    ASSERT_TRUE(PumpUntil([&] { return Urls().size() >= expected; }));
    testing::PumpWx();
    ASSERT_EQ(Urls().size(), expected);
    EXPECT_EQ(Urls().back(), c.url);
  }
  // The areas follow the box when it moves.
  about_->Move(about_->GetPosition() + wxPoint(120, 90));
  ASSERT_TRUE(PumpUntil([&] { return Area(kIdContactLink).x > contact.x + 100; }));
  const wxRect moved = Area(kIdContactLink);
  Click(wxPoint(moved.x + moved.width / 2, moved.y + moved.height / 2));
  ASSERT_TRUE(PumpUntil([&] { return Urls().size() > expected; }));
  EXPECT_EQ(Urls().back(), "https://help.example.net/contact-support.php");
}

TEST_F(AboutBox, TheHandCursorShowsOverALinkOnly) {
  const wxRect website = Area(kIdWebsiteLink), gap = Gap(), contact = Area(kIdContactLink);
  auto hand = [&] { return about_->GetCursor().IsOk(); };
  auto plain = [&] { return !about_->GetCursor().IsOk(); };
  EXPECT_TRUE(HoverUntil(wxPoint(website.x + 5, website.y + 5), hand));
  EXPECT_TRUE(HoverUntil(wxPoint(gap.x + gap.width / 2, gap.y + 3), plain));
  EXPECT_TRUE(HoverUntil(wxPoint(contact.x + 3, contact.y + 3), hand));
  EXPECT_TRUE(HoverUntil(wxPoint(contact.x + 3, contact.y - 6), plain));
}

TEST_F(AboutBox, LooksAsDesignedAndStaysSoAfterRepaints) {
  const std::string png = std::string(::testing::UnitTest::GetInstance()->original_working_dir()) +
                          "/help_about_box.png";
  auto check = [&] {
    const DibImagePtr shot = Shot();
    ASSERT_TRUE(shot);
    // Both links in blue inside their areas, nothing blue between them.
    EXPECT_GT(BluePixels(*shot, Area(kIdWebsiteLink)), 30);
    EXPECT_GT(BluePixels(*shot, Area(kIdContactLink)), 30);
    EXPECT_EQ(BluePixels(*shot, Gap()), 0);
    // The legal notice in the small font, the rest of the box in the dialog's own.
    for (int id : {kIdCopyWarning, kIdTrademarks}) {
      auto* notice = dynamic_cast<wxStaticText*>(about_->FindWindow(id));
      ASSERT_NE(notice, nullptr);
      EXPECT_TRUE(notice->IsShown());
      EXPECT_FALSE(notice->GetLabel().empty());
      const int height = notice->GetFont().GetPixelSize().y;
      EXPECT_NEAR(height, kNoticeFontHeight, 1) << id;
      EXPECT_LT(notice->GetTextExtent("Kg").y, about_->GetTextExtent("Kg").y) << id;
    }
    // The link areas are never shown.
    EXPECT_FALSE(about_->FindWindow(kIdWebsiteLink)->IsShown());
    EXPECT_FALSE(about_->FindWindow(kIdContactLink)->IsShown());
  };
  check();
  EXPECT_TRUE(testing::WxOnXvfb::Server().Screenshot(png)) << png;
  for (int i = 0; i < 20; ++i) {
    about_->Refresh();
    about_->Update();
    testing::PumpWx();
  }
  check();
}

// Without a maker's site the web-site link is no link: nothing drawn, no hand, no page.
class AboutBoxWithoutMakerSite : public AboutBox {
 protected:
  WebAddresses Web() const override {
    WebAddresses web = TestWeb();
    web.makerSite.clear();
    return web;
  }
};

TEST_F(AboutBoxWithoutMakerSite, ItsWebSiteAreaIsNoLink) {
  const wxRect website = Area(kIdWebsiteLink), contact = Area(kIdContactLink);
  const DibImagePtr shot = Shot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(BluePixels(*shot, website), 0);
  // The hand comes over the contact link and goes over the web-site area.
  EXPECT_TRUE(HoverUntil(wxPoint(contact.x + 3, contact.y + 3),
                         [&] { return about_->GetCursor().IsOk(); }));
  EXPECT_TRUE(HoverUntil(wxPoint(website.x + 5, website.y + 5),
                         [&] { return !about_->GetCursor().IsOk(); }));
  // A click there opens nothing: the next page to open is the contact link's.
  Click(wxPoint(website.x + website.width / 2, website.y + website.height / 2));
  Click(wxPoint(contact.x + contact.width / 2, contact.y + contact.height / 2));
  ASSERT_TRUE(PumpUntil([&] { return !Urls().empty(); }));
  testing::PumpWx();
  ASSERT_EQ(Urls().size(), 1u);
  EXPECT_EQ(Urls().back(), "https://help.example.net/contact-support.php");
}

// What the controller shows, recorded.
class RecordingView : public ControllerView {
 public:
  void SetStatusText(int slot, const std::string& text, bool) override {
    if (slot == 0) status.push_back(text);
  }
  void SetAutoPlayLook(bool) override {}
  void ShowReading(const ScreenReading&) override {}
  void ShowHint(const ActionList&, Point) override {}
  bool IsAutoPlayButton(WindowId) override { return false; }
  void HideToTray() override {}
  std::vector<std::string> status;
};

TEST_F(HelpOnX, TheSearchTickPausesWhileARealBugReportWindowExists) {
  std::unique_ptr<GameAccess> game = MakeGameAccess();
  RecordingView view;
  PlayController controller(*game, view);
  controller.Start();
  desk_.RunFor(1100);
  ASSERT_FALSE(view.status.empty());
  EXPECT_EQ(view.status.back(), "Game Not Found");

  BugReport("hlpmenu", kNoWindow, nullptr, TestWeb());
  ASSERT_TRUE(PumpUntil([] { return BugReportWindows().size() == 1; }));
  const std::size_t before = view.status.size();
  desk_.RunFor(3000);  // six ticks
  EXPECT_EQ(view.status.size(), before) << "the search tick ran with the report open";

  wxWindow::FindWindowByName(kBugReportClass)->Close();
  ASSERT_TRUE(PumpUntil([] { return BugReportWindows().empty(); }));
  desk_.RunFor(600);
  ASSERT_GT(view.status.size(), before);
  EXPECT_EQ(view.status.back(), "Game Not Found");
}

}  // namespace
}  // namespace kelvora
