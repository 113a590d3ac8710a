// The ticker strip on a private X server (Xvfb, no window manager, so windows land where they
// are put), fed by a real HTTP server on loopback and checked from screenshots.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/WebServer.h"
#include "tests/support/WxOnXvfb.h"
#include "tests/support/XvfbServer.h"
#include "ticker/TickerFetch.h"
#include "ticker/strip/StatusBarTicker.h"

namespace kelvora {
namespace {

using testing::PumpUntil;
using testing::ScopedDisplayEnv;
using testing::Served;
using testing::SilentServer;
using testing::TempDir;
using testing::WaitFor;
using testing::WebServer;
using testing::XvfbOptions;
using testing::XvfbServer;

::testing::Environment* const kEnvironment =
    testing::AddWxOnXvfb(XvfbOptions{.width = 640, .height = 480});

// The served file: entries valid from 2000 to 2099, for the given seconds.
std::string Entry(const std::string& text, int seconds = 600, const std::string& tag = "ALL") {
  return "1/1/2000 12:00 AM\n12/31/2099 11:00 PM\n" + std::to_string(seconds) + "\n" + tag + "\n" +
         text + "\n";
}

struct Rgb {
  int r, g, b;
};

// A main window like the program's: a hidden placeholder 1010 of 71 x 14 pixels, 75 from the
// client area's right and 17 from its bottom.
class TickerStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Ok());
    window_ =
        new wxFrame(nullptr, wxID_ANY, "Kelvora", wxPoint(40, 30), wxSize(227, 328), wxBORDER_NONE);
    window_->SetBackgroundColour(wxColour(0, 0, 96));
    const wxSize client = window_->GetClientSize();
    placeholder_ = new wxWindow(window_, kTickerPlaceholderId,
                                wxPoint(client.x - 75, client.y - 17), wxSize(71, 14));
    placeholder_->Hide();
    window_->Show();
    ASSERT_TRUE(PumpUntil([&] { return window_->IsShownOnScreen(); }));
  }
  void TearDown() override {
    ticker_.reset();
    if (window_) window_->Destroy();
    testing::PumpWx();
  }

  void Start(StatusBarTicker& ticker, const std::string& site) {
    ASSERT_TRUE(StartNewsTicker(ticker, window_, site, [] { return false; }));
  }

  // The strip's rectangle on the screen as a screenshot shows it.
  wxImage Shot(const std::string& name) {
    const std::string png = dir_.File(name + ".png");
    if (!testing::WxOnXvfb::Server().Screenshot(png)) return {};
    wxImage screen(wxString(png), wxBITMAP_TYPE_PNG);
    if (const char* keep = std::getenv("KELVORA_TEST_SHOTS"))
      screen.SaveFile(std::string(keep) + "/ticker_" + name + ".png", wxBITMAP_TYPE_PNG);
    if (!screen.IsOk()) return {};
    const wxRect strip(window_->ClientToScreen(placeholder_->GetPosition()),
                       placeholder_->GetSize());
    return screen.GetSubImage(strip);
  }

  static int Count(const wxImage& image, Rgb c) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        n += image.GetRed(x, y) == c.r && image.GetGreen(x, y) == c.g && image.GetBlue(x, y) == c.b;
    return n;
  }
  // Columns with a white pixel, as a bit string.
  static std::string WhiteColumns(const wxImage& image) {
    std::string columns;
    for (int x = 0; x < image.GetWidth(); ++x) {
      bool white = false;
      for (int y = 0; y < image.GetHeight(); ++y)
        white = white || (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 &&
                          image.GetBlue(x, y) == 255);
      columns += white ? '1' : '0';
    }
    return columns;
  }

  bool StripShown(StatusBarTicker& ticker) {
    return PumpUntil([&] { return ticker.Strip() && ticker.Strip()->IsShownOnScreen(); });
  }
  // Waits until the strip has painted n more times.
  bool PaintsPass(StatusBarTicker& ticker, std::size_t n) {
    TickerStrip* strip = ticker.Strip();
    if (!strip) return false;
    const std::size_t until = strip->Paints() + n;
    return PumpUntil([&] { return ticker.Strip() && ticker.Strip()->Paints() >= until; });
  }

  WebServer server_;
  TempDir dir_;
  wxFrame* window_ = nullptr;
  wxWindow* placeholder_ = nullptr;
  std::unique_ptr<StatusBarTicker> ticker_ = std::make_unique<StatusBarTicker>();
};

TEST_F(TickerStripTest, ALongLineScrollsWhiteOnRedOverThePlaceholder) {
  server_.Serve("/tickertext/ticker.txt",
                {.body = Entry("Welcome to the Marivo tables") + Entry("New rooms open today")});
  Start(*ticker_, server_.Site());
  ASSERT_TRUE(StripShown(*ticker_)) << ticker_->StatusText();
  TickerStrip& strip = *ticker_->Strip();
  EXPECT_EQ(strip.GetRect(), placeholder_->GetRect());
  EXPECT_EQ(strip.Line(), L"Welcome to the Marivo tables ... New rooms open today");
  EXPECT_EQ(ticker_->StatusText(), "");

  // The strip's first paint reaches the screen a moment after it is shown (later on a loaded
  // machine): the first picture is the one that shows red at all.
  const int area = placeholder_->GetSize().GetWidth() * placeholder_->GetSize().GetHeight();
  wxImage first;
  PumpUntil([&] {
    first = Shot("scroll_1");
    return first.IsOk() && Count(first, {255, 0, 0}) > 0;
  });
  ASSERT_TRUE(first.IsOk());
  EXPECT_GT(Count(first, {255, 0, 0}), area / 2) << "red strip";
  EXPECT_GT(Count(first, {255, 255, 255}), 10) << "white text";
  EXPECT_EQ(Count(first, {0, 0, 96}), 0) << "the strip covers the whole place";
  // The text moves left: after a few paints the picture differs, still white on red.
  ASSERT_TRUE(PaintsPass(*ticker_, 4));
  const wxImage later = Shot("scroll_2");
  ASSERT_TRUE(later.IsOk());
  EXPECT_NE(WhiteColumns(first), WhiteColumns(later));
  EXPECT_GT(Count(later, {255, 0, 0}), area / 2);
  EXPECT_GT(Count(later, {255, 255, 255}), 10);
  // It wraps around: the scroll position comes back to the start of the line.
  ASSERT_TRUE(PumpUntil([&] { return ticker_->Strip() && ticker_->Strip()->ScrollPosition() == 0; },
                        std::chrono::seconds(30)));
}

TEST_F(TickerStripTest, AShortLineStandsStill) {
  server_.Serve("/tickertext/ticker.txt", {.body = Entry("Hi")});
  Start(*ticker_, server_.Site());
  ASSERT_TRUE(StripShown(*ticker_)) << ticker_->StatusText();
  ASSERT_TRUE(PaintsPass(*ticker_, 1));
  const wxImage first = Shot("still_1");
  ASSERT_TRUE(PaintsPass(*ticker_, 4));
  const wxImage later = Shot("still_2");
  ASSERT_TRUE(first.IsOk() && later.IsOk());
  const std::string columns = WhiteColumns(first);
  EXPECT_EQ(columns, WhiteColumns(later));
  EXPECT_EQ(ticker_->Strip()->ScrollPosition(), 0u);
  // Left-aligned: the text starts within the first few columns and leaves the right half red.
  EXPECT_NE(columns.find('1'), std::string::npos);
  EXPECT_LT(columns.find('1'), 4u);
  EXPECT_EQ(columns.find('1', columns.size() / 2), std::string::npos);
}

TEST_F(TickerStripTest, TheStripGoesWhenItsLastEntryRunsOut) {
  server_.Serve("/tickertext/ticker.txt", {.body = Entry("Two seconds", 2) + Entry("Gone", 0)});
  Start(*ticker_, server_.Site());
  ASSERT_TRUE(StripShown(*ticker_));
  EXPECT_EQ(ticker_->Strip()->Line(), L"Two seconds");
  ASSERT_TRUE(PumpUntil([&] { return ticker_->Strip() == nullptr; }));
  EXPECT_EQ(ticker_->StatusText(), "");
  EXPECT_EQ(window_->FindWindow(kTickerPlaceholderId), placeholder_);
}

TEST_F(TickerStripTest, AFileWithNothingCurrentNeverShowsItsStrip) {
  server_.Serve("/tickertext/ticker.txt",
                {.body = Entry("Other product", 60, "OTHER") + Entry("lower case", 60, "all")});
  Start(*ticker_, server_.Site());
  ASSERT_TRUE(PumpUntil([&] { return ticker_->Settled(); }));
  ASSERT_NE(ticker_->Strip(), nullptr);
  EXPECT_FALSE(ticker_->Strip()->IsShown());
  // Destroyed at the first one-second tick, never shown.
  ASSERT_TRUE(PumpUntil([&] { return ticker_->Strip() == nullptr; }));
}

TEST_F(TickerStripTest, FailuresLeaveAStatusTextAndNoStrip) {
  struct Case {
    Served answer;
    int placeholder;
    std::string_view status;
  };
  const Case cases[] = {
      {{.status = 404}, kTickerPlaceholderId, kTickerDownloadFailed},
      {{.body = "1/1/2000 8:00\n1/1/2099 8:00\n60\nALL\n"}, kTickerPlaceholderId, kTickerFileEmpty},
      {{.body = Entry("Hello")}, 4242, kTickerNoPlaceholder},
  };
  for (const Case& c : cases) {
    server_.Serve("/tickertext/ticker.txt", c.answer);
    StatusBarTicker ticker;
    ticker.Init(window_, c.placeholder, TickerUrl(server_.Site()), kTickerTags, *wxWHITE, *wxRED);
    ticker.Start();
    EXPECT_TRUE(PumpUntil([&] { return ticker.Settled(); })) << c.status;
    EXPECT_EQ(ticker.StatusText(), c.status);
    EXPECT_EQ(ticker.Strip(), nullptr);
  }
}

TEST_F(TickerStripTest, CtrlHeldLeavesTheTickerOff) {
  server_.Serve("/tickertext/ticker.txt", {.body = Entry("Hello")});
  // Held from the start: neither configured nor started.
  StatusBarTicker off;
  EXPECT_FALSE(StartNewsTicker(off, window_, server_.Site(), [] { return true; }));
  // Held by the time Start is reached: configured, not started.
  int asked = 0;
  StatusBarTicker late;
  EXPECT_FALSE(StartNewsTicker(late, window_, server_.Site(), [&] { return ++asked == 2; }));
  EXPECT_EQ(asked, 2);
  // A ticker that does start asks for the file once; the two above never did.
  Start(*ticker_, server_.Site());
  ASSERT_TRUE(StripShown(*ticker_));
  EXPECT_EQ(server_.Requests("/tickertext/ticker.txt"), 1);
  EXPECT_EQ(off.Strip(), nullptr);
  EXPECT_EQ(late.Strip(), nullptr);
}

TEST_F(TickerStripTest, WithoutAMakerSiteThereIsNoTicker) {
  server_.Serve("/tickertext/ticker.txt", {.body = Entry("Hello")});
  const std::size_t children = window_->GetChildren().size();
  struct Case {
    std::string site;
    bool started;
  };
  // No site: not configured, not started, Ctrl not even asked; then the loopback site for
  // contrast: started, one request, the strip shown.
  for (const Case& c : {Case{"", false}, Case{server_.Site(), true}}) {
    SCOPED_TRACE(c.site);
    StatusBarTicker ticker;
    int asked = 0;
    EXPECT_EQ(StartNewsTicker(ticker, window_, c.site, [&] { return ++asked < 0; }), c.started);
    EXPECT_EQ(ticker.Started(), c.started);
    EXPECT_EQ(asked, c.started ? 2 : 0);
    if (c.started) {
      ASSERT_TRUE(StripShown(ticker)) << ticker.StatusText();
      EXPECT_EQ(server_.Requests("/tickertext/ticker.txt"), 1);
    } else {
      testing::PumpWx();
      EXPECT_FALSE(ticker.Settled());
      EXPECT_EQ(ticker.Strip(), nullptr);
      EXPECT_EQ(window_->GetChildren().size(), children) << "a strip window was made";
      EXPECT_FALSE(placeholder_->IsShown());
      EXPECT_EQ(server_.Requests("/tickertext/ticker.txt"), 0);
    }
  }
}

TEST_F(TickerStripTest, ClosingWhileTheDownloadHangsDoesNotWait) {
  SilentServer silent;
  ASSERT_TRUE(silent.Ok());
  // The full ten seconds of time-out: the window and its ticker go long before.
  Start(*ticker_, silent.Site());
  testing::PumpWx();
  ticker_.reset();
  window_->Destroy();
  window_ = nullptr;
  testing::PumpWx();
  SUCCEED() << "the worker was left behind";
}

TEST_F(TickerStripTest, AUtf8EntryAndALatin1EntryBothShowRight) {
  server_.Serve("/tickertext/ticker.txt",
                {.body = Entry("Caf\xc3\xa9 cr\xc3\xa8me") + Entry("Caf\xe9 \xa3"
                                                                   "5")});
  Start(*ticker_, server_.Site());
  ASSERT_TRUE(StripShown(*ticker_)) << ticker_->StatusText();
  EXPECT_EQ(ticker_->Strip()->Line(), L"Caf\u00e9 cr\u00e8me ... Caf\u00e9 \u00a35");
}

// A program whose ticker is still connecting (TLS to a server that never answers, with a
// ten-minute time-out) ends as soon as its window closes, without a crash on the way out.
TEST(TickerExit, AProgramEndsWhileItsDownloadHangs) {
  SilentServer silent;
  ASSERT_TRUE(silent.Ok());
  TempDir dir;
  const pid_t pid = testing::WxOnXvfb::Server().Spawn({KELVORA_TICKER_PROBE, silent.Site("https")},
                                                      {}, dir.File("probe.log"));
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitFor([&] { return silent.HasPendingConnection(); }, std::chrono::seconds(30)));
  ::kill(pid, SIGUSR1);
  int status = 0;
  const bool ended =
      WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60));
  if (!ended) XvfbServer::StopProcess(pid);
  ASSERT_TRUE(ended) << "still waiting for the download";
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kelvora
