// The skinned window and its display panel on a private X server (Xvfb, no window manager, so
// the window lands where it is put), checked by the pixels the screen shows. The pointer is
// moved and pressed with XTest, as a user's hand would.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/WxOnXvfb.h"
#include "tests/support/XvfbServer.h"
#include "tests/ui/XScreen.h"
#include "ui/DibWx.h"
#include "ui/SkinDialog.h"
#include "ui/TovakDisplay.h"

namespace kelvora {
namespace {

using testing::PumpUntil;
using testing::ScopedDisplayEnv;
using testing::WaitFor;
using testing::XvfbOptions;
using testing::XvfbServer;

::testing::Environment* const kEnvironment =
    testing::AddWxOnXvfb(XvfbOptions{.width = 800, .height = 600});

// Keeps a picture for looking at when KELVORA_TEST_SHOTS names a folder.
void Keep(const wxImage& image, const std::string& name) {
  if (const char* dir = std::getenv("KELVORA_TEST_SHOTS"))
    image.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}

bool SameRgb(const wxImage& a, int ax, int ay, const wxImage& b, int bx, int by) {
  return a.GetRed(ax, ay) == b.GetRed(bx, by) && a.GetGreen(ax, ay) == b.GetGreen(bx, by) &&
         a.GetBlue(ax, ay) == b.GetBlue(bx, by);
}

bool Equal(const wxImage& shot, const wxImage& want) {
  if (!shot.IsOk() || !want.IsOk() || shot.GetSize() != want.GetSize()) return false;
  for (int y = 0; y < want.GetHeight(); ++y)
    for (int x = 0; x < want.GetWidth(); ++x)
      if (!SameRgb(shot, x, y, want, x, y)) return false;
  return true;
}

wxRect ToWx(const Rect& r) {
  return wxRect(r.left, r.top, r.Width(), r.Height());
}

// Pixels of r that are text: near black (black) or near white (white).
int Inked(const wxImage& img, const wxRect& r, bool black) {
  int n = 0;
  for (int y = r.y; y < r.GetBottom() + 1; ++y)
    for (int x = r.x; x < r.GetRight() + 1; ++x) {
      const int lo = std::min({img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)});
      const int hi = std::max({img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)});
      n += black ? hi < 40 : lo > 215;
    }
  return n;
}

// The main window's skin parts as the main window puts them: the skinned window at a fixed
// place and the display panel over control 1009.
class SkinWindow : public ::testing::Test {
 protected:
  SkinWindow() : skin_(LoadResourceImage(kSkinBitmap)) {
    window_ = new CSkinDialog(nullptr, wxID_ANY, "Kelvora", kSkinBitmap, wxPoint(40, 30));
    panel_ = new TovakDisplay(window_);
    window_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { lastCommand_ = e.GetId(); });
    window_->Show();
    EXPECT_TRUE(screen_.Ok());
    screen_.MoveTo({790, 590});
    // Shown once the skin's corner is on the screen.
    EXPECT_TRUE(PumpUntil([&] { return ClientShowsSkin({3, 3}, 0); }));
  }
  ~SkinWindow() override {
    window_->Destroy();
    testing::PumpWx();
  }

  wxPoint Origin() { return window_->ClientToScreen(wxPoint(0, 0)); }
  wxImage Client() { return screen_.Grab(wxRect(Origin(), window_->GetClientSize())); }
  wxImage Shot(wxWindow* w) { return screen_.Grab(wxRect(w->GetScreenPosition(), w->GetSize())); }
  bool ClientShowsSkin(wxPoint p, int skinTop) {
    const wxImage px = screen_.Grab(wxRect(Origin() + p, wxSize(1, 1)));
    return px.IsOk() && SameRgb(px, 0, 0, skin_, p.x, p.y + skinTop);
  }
  // Pixels of the client area that differ from the skin (drawn from row skinTop), outside the
  // given rectangles.
  int SkinMismatches(const wxImage& client, int skinTop, const std::vector<wxRect>& skip) {
    int bad = 0;
    for (int y = 0; y < client.GetHeight(); ++y)
      for (int x = 0; x < client.GetWidth(); ++x) {
        bool skipped = false;
        for (const wxRect& r : skip) skipped = skipped || r.Contains(x, y);
        if (!skipped && !SameRgb(client, x, y, skin_, x, y + skinTop)) ++bad;
      }
    return bad;
  }
  std::vector<wxRect> ButtonRects() {
    std::vector<wxRect> rects;
    for (CBitmapBtn* b : {window_->AutoPlayButton(), window_->PlayHintButton(),
                          window_->ShowHintButton(), window_->CollapseButton()})
      rects.push_back(b->GetRect());
    return rects;
  }

  ui_test::XScreen screen_;
  wxImage skin_;
  CSkinDialog* window_ = nullptr;
  TovakDisplay* panel_ = nullptr;
  int lastCommand_ = 0;
};

TEST_F(SkinWindow, DrawsSkinStatusTextsAndRankBadge) {
  ASSERT_EQ(window_->GetClientSize(), wxSize(227, 328));
  EXPECT_TRUE(window_->SetStatusText(0, "Searching for game area", true));
  EXPECT_TRUE(window_->SetStatusText(2, "Games: 0", true));
  EXPECT_FALSE(window_->SetStatusText(6, "nowhere", true));
  // The badge: its top row blue, then red on the left half and green on the right; 15 rows
  // shrink to 11.
  DibImagePtr badge = MakePicture(70, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 70; ++x)
      badge->WritePixel(x, 19 - y, y == 0 ? 0xFF0000 : x < 31 ? 0x0000FF : 0x00FF00);
  window_->SetRankPicture(badge.get());

  const SlotRects& slots = window_->GetSlotRects();
  wxImage client;
  ASSERT_TRUE(PumpUntil([&] {
    client = Client();
    return Inked(client, ToWx(slots[0]), true) > 40 && Inked(client, ToWx(slots[2]), false) > 20 &&
           client.GetBlue(112, 206) == 255;
  })) << "font "
      << window_->GetTextFont().GetFaceName();
  Keep(client, "skin");

  // Everything but the buttons, the two texts and the badge is the skin, the display panel
  // (empty) included; texts stay inside their slots.
  std::vector<wxRect> skip = ButtonRects();
  skip.push_back(ToWx(slots[0]));
  skip.push_back(ToWx(slots[2]));
  skip.push_back(ToWx(kRankRect));
  EXPECT_EQ(SkinMismatches(client, 0, skip), 0);

  // 10-point Arial at 96 dpi (13 pixels to the em): "Searching for game area" is about as
  // wide as slot 0.
  int left = 227, right = -1;
  for (int y = slots[0].top; y < slots[0].bottom; ++y)
    for (int x = slots[0].left; x < slots[0].right; ++x)
      if (std::max({client.GetRed(x, y), client.GetGreen(x, y), client.GetBlue(x, y)}) < 100) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GE(right - left + 1, 130) << "font " << window_->GetTextFont().GetFaceName();

  const struct {
    wxPoint at;
    unsigned long rgb;  // 0xRRGGBB
  } badgePixels[] = {{{112, 206}, 0x0000FF},
                     {{112, 207}, 0xFF0000},
                     {{142, 210}, 0xFF0000},
                     {{143, 216}, 0x00FF00},
                     {{172, 216}, 0x00FF00}};
  for (const auto& p : badgePixels) {
    const unsigned long got = (client.GetRed(p.at.x, p.at.y) << 16) |
                              (client.GetGreen(p.at.x, p.at.y) << 8) |
                              client.GetBlue(p.at.x, p.at.y);
    EXPECT_EQ(got, p.rgb) << p.at.x << "," << p.at.y;
  }
  for (wxPoint outside : {wxPoint(111, 210), wxPoint(173, 210), wxPoint(140, 217)})
    EXPECT_TRUE(SameRgb(client, outside.x, outside.y, skin_, outside.x, outside.y))
        << outside.x << "," << outside.y;
}

// Status slot 2 after a series of sets: one with repaint shows the text held, also when that
// text was set before without repaint; one without repaint alone leaves the screen as it was.
TEST_F(SkinWindow, StatusSlotShowsItsTextAfterARepaintIsAskedFor) {
  struct Set {
    const char* text;
    bool repaint;
  };
  const struct Case {
    const char* name;
    std::vector<Set> sets;  // the first one with repaint sets the start
    bool shown;
  } cases[] = {
      {"set without repaint, then again with",
       {{"", true}, {"Games: 7", false}, {"Games: 7", true}},
       true},
      {"cleared without repaint, then again with",
       {{"Games: 7", true}, {"", false}, {"", true}},
       false},
      {"set without repaint only", {{"", true}, {"Games: 7", false}}, false},
      {"the text it shows, again with repaint", {{"Games: 7", true}, {"Games: 7", true}}, true},
  };
  const wxRect slot = ToWx(window_->GetSlotRects()[2]);  // white text on the dark skin
  const auto shows = [&] { return Inked(Client(), slot, false) > 20; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_->SetStatusText(2, c.sets.front().text, true);
    const bool start = *c.sets.front().text != '\0';
    ASSERT_TRUE(PumpUntil([&] { return shows() == start; }));
    for (std::size_t i = 1; i < c.sets.size(); ++i)
      window_->SetStatusText(2, c.sets[i].text, c.sets[i].repaint);
    if (c.shown != start) {
      EXPECT_TRUE(PumpUntil([&] { return shows() == c.shown; }, std::chrono::seconds(3)));
    }
    testing::PumpWx();
    EXPECT_EQ(shows(), c.shown);
    EXPECT_EQ(window_->GetStatusSlot(2), c.sets.back().text);
  }
}

TEST_F(SkinWindow, ButtonsShowTheirLooks) {
  CBitmapBtn* autoPlay = window_->AutoPlayButton();
  const wxPoint onAutoPlay = autoPlay->GetScreenRect().GetPosition() + wxPoint(46, 15);
  const struct Step {
    const char* name;
    std::function<void()> act;
    CBitmapBtn* button;
    int bitmap;
  } steps[] = {
      {"normal", [] {}, autoPlay, 150},
      {"hover", [&] { screen_.MoveTo(onAutoPlay); }, autoPlay, 151},
      {"pressed", [&] { screen_.LeftButton(true); }, autoPlay, 152},
      {"released: hover again", [&] { screen_.LeftButton(false); }, autoPlay, 151},
      {"left",
       [&] {
         screen_.MoveTo({790, 590});
       },
       autoPlay, 150},
      {"disabled", [&] { window_->PlayHintButton()->Enable(false); }, window_->PlayHintButton(),
       162},
      {"enabled", [&] { window_->PlayHintButton()->Enable(true); }, window_->PlayHintButton(), 144},
      {"auto-play: Stop", [&] { window_->SetAutoPlayLook(true); }, autoPlay, 153},
      {"auto-play: Show Hint off", [] {}, window_->ShowHintButton(), 163},
      {"auto-play: Play Hint off", [] {}, window_->PlayHintButton(), 162},
      {"auto-play over", [&] { window_->SetAutoPlayLook(false); }, window_->ShowHintButton(), 147},
      {"Collapse", [] {}, window_->CollapseButton(), 138},
  };
  for (const Step& step : steps) {
    step.act();
    const wxImage want = LoadResourceImage(step.bitmap);
    wxImage shot;
    EXPECT_TRUE(PumpUntil([&] {
      shot = Shot(step.button);
      return Equal(shot, want);
    })) << step.name;
    Keep(shot, std::string("button-") + std::to_string(step.bitmap));
    if (std::string(step.name) == "released: hover again") {
      EXPECT_EQ(lastCommand_, kIdAutoPlay);
    }
  }
  EXPECT_TRUE(autoPlay->GetCursor().IsOk());
}

TEST_F(SkinWindow, CollapsedShowsTheSkinFromRow232) {
  // What the main window's Collapse does: hide the panel, move the buttons up, shrink.
  panel_->Hide();
  for (CBitmapBtn* b : {window_->AutoPlayButton(), window_->PlayHintButton(),
                        window_->ShowHintButton(), window_->CollapseButton()})
    b->Move(b->GetPosition() - wxPoint(0, kCollapseOffset));
  window_->SetClientSize(227, 328 - kCollapseOffset);
  window_->SetCollapseLook(false);
  window_->SetStatusText(0, "Stopped", true);
  EXPECT_FALSE(window_->IsExpanded());
  ASSERT_TRUE(PumpUntil([&] {
    return window_->GetClientSize().y == 96 && ClientShowsSkin({3, 3}, kCollapseOffset);
  }));
  wxImage client;
  EXPECT_TRUE(PumpUntil([&] {
    client = Client();
    return Equal(Shot(window_->CollapseButton()), LoadResourceImage(141));
  }));
  Keep(client, "collapsed");
  std::vector<wxRect> skip = ButtonRects();
  skip.push_back(ToWx(window_->GetSlotRects()[0]));
  EXPECT_EQ(window_->GetSlotRects()[0], (Rect{9, 77, 152, 94}));
  EXPECT_EQ(SkinMismatches(client, kCollapseOffset, skip), 0);
  // Show Hint stays off when auto-play ends while collapsed.
  window_->SetAutoPlayLook(true);
  window_->SetAutoPlayLook(false);
  EXPECT_FALSE(window_->ShowHintButton()->IsEnabled());
  EXPECT_TRUE(window_->PlayHintButton()->IsEnabled());
}

// Large text makes the main window larger than its skin (233 x 396 with the menu bar at 144 dpi,
// wider still where the menu bar needs it): the black right of and below the skin shows no
// status text, the slots stay where the skin has them, expanded and collapsed.
TEST_F(SkinWindow, StatusTextsStayOnTheSkinInAWindowLargerThanIt) {
  const struct Case {
    wxSize client;
    bool expanded;
    Rect slot0;
  } cases[] = {
      {{227, 328}, true, {9, 309, 152, 326}},
      {{238, 364}, true, {9, 309, 152, 326}},
      {{238, 364 - kCollapseOffset}, false, {9, 77, 152, 94}},
      {{227, 328}, true, {9, 309, 152, 326}},
  };
  window_->SetStatusText(0, "Searching for game area", true);
  window_->SetStatusText(2, "Games: 0", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.client.x << " x " << c.client.y);
    panel_->Show(c.expanded);
    window_->SetClientSize(c.client);
    window_->SetCollapseLook(c.expanded);
    ASSERT_TRUE(PumpUntil([&] { return window_->GetClientSize() == c.client; }));
    const SlotRects& slots = window_->GetSlotRects();
    EXPECT_EQ(slots[0], c.slot0);
    EXPECT_EQ(slots[1].right, 227);
    if (!c.expanded) continue;
    EXPECT_EQ(slots[2], (Rect{18, 190, 120, 203}));
    // Both texts on the screen, in their colours, where the skin has their slots.
    wxImage client;
    EXPECT_TRUE(PumpUntil([&] {
      client = Client();
      return Inked(client, ToWx(slots[0]), true) > 40 && Inked(client, ToWx(slots[2]), false) > 20;
    }));
    Keep(client, "skin-" + std::to_string(c.client.x) + "x" + std::to_string(c.client.y));
  }
}

// A w x h picture, white but for a blue square from (x0, y0) of side s.
std::shared_ptr<const DibImage> WhiteWithBlueSquare(int w, int h, int x0, int y0, int s) {
  std::shared_ptr<DibImage> picture = MakePicture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool blue = x >= x0 && x < x0 + s && y >= y0 && y < y0 + s;
      picture->WritePixel(x, h - 1 - y, blue ? 0xFF0000 : 0xFFFFFF);
    }
  return picture;
}

class DisplayPanel : public SkinWindow {
 protected:
  wxImage Panel() { return Shot(panel_); }
  // The panel's pixel against the skin under it.
  bool ShowsBackground(const wxImage& shot, wxPoint p) {
    return SameRgb(shot, p.x, p.y, skin_, p.x + kDisplayRect.left, p.y + kDisplayRect.top);
  }
  static bool Is(const wxImage& shot, wxPoint p, int r, int g, int b) {
    return shot.GetRed(p.x, p.y) == r && shot.GetGreen(p.x, p.y) == g &&
           shot.GetBlue(p.x, p.y) == b;
  }
  // The marker's dark centre pixel for a marker centred at c.
  static bool MarkerAt(const wxImage& shot, wxPoint c) {
    return Is(shot, c - wxPoint(12, 12) + wxPoint(11, 11), 154, 0, 0);
  }
  // Repaints the panel and waits until one more paint has been done.
  void Repaint() {
    const long before = panel_->TotalPaints();
    panel_->Refresh(false);
    EXPECT_TRUE(PumpUntil([&] { return panel_->TotalPaints() > before; }));
  }
};

TEST_F(DisplayPanel, ElementPictureWhiteTransparentWithBlinkingMarker) {
  panel_->SetAlwaysHint(true);
  panel_->SetElementPicture(0, WhiteWithBlueSquare(40, 40, 10, 10, 20));
  std::string signature(20, '.');
  signature[0] = 'X';
  panel_->SetSignature(signature);
  panel_->ShowHint({0}, {-1, -1});
  const wxPoint centre(60, 60);  // element 0's place, the marker's centre
  // A marker is on the screen after the paints 1, 3, 5 and 7 that follow the hint, then gone.
  // Read against the panel's own count, so an extra paint from the system does not matter.
  for (int round = 0; round < 9; ++round) {
    wxImage shot;
    bool expected = false;
    EXPECT_TRUE(PumpUntil([&] {
      shot = Panel();
      const int n = panel_->Model().PaintCount();
      expected = n % 2 == 1 && n <= 7;
      return n >= 1 && MarkerAt(shot, centre) == expected && Is(shot, {70, 70}, 0, 0, 255);
    })) << "paint "
        << panel_->Model().PaintCount();
    if (round == 0) Keep(shot, "panel-element");
    // White parts of the picture let the background through.
    EXPECT_TRUE(ShowsBackground(shot, {95, 95}));
    EXPECT_TRUE(ShowsBackground(shot, {75, 62}));
    Repaint();
  }
  EXPECT_EQ(panel_->Model().HintMarker(), kNoMarker);
}

// AlwaysHint off: each Show Hint at the same place shows the marker again, whether an odd or
// an even number of paints went by since the last one.
TEST_F(DisplayPanel, SameHintAgainWithoutAlwaysHintShowsTheMarker) {
  panel_->SetAlwaysHint(false);
  panel_->SetElementPicture(0, WhiteWithBlueSquare(40, 40, 10, 10, 20));
  std::string signature(20, '.');
  signature[0] = 'X';
  panel_->SetSignature(signature);
  const wxPoint centre(60, 60);
  panel_->ShowHint({0}, {-1, -1});
  ASSERT_TRUE(PumpUntil([&] { return MarkerAt(Panel(), centre); }));
  for (int paints : {1, 2, 3, 1}) {
    SCOPED_TRACE(::testing::Message() << paints << " paints before");
    for (int i = 0; i < paints; ++i) Repaint();
    EXPECT_TRUE(PumpUntil([&] { return !MarkerAt(Panel(), centre); }));
    panel_->ShowHint({0}, {-1, -1});
    EXPECT_TRUE(PumpUntil([&] { return MarkerAt(Panel(), centre); }));
  }
}

// Above 96 dpi the panel is 220 x 180 at (8, 11), one column more than the skin under it has
// (in a window as wide as a menu bar of large text makes it). Each paint draws every column,
// whatever the paint buffer held: the last one continues the skin's last, no black line.
TEST_F(DisplayPanel, EveryColumnIsDrawnAtTheHighDpiSize) {
  window_->SetClientSize(233, 328);
  panel_->SetSize(8, 11, 220, 180);
  const auto drawn = [&](const wxImage& shot) {
    if (shot.GetWidth() != 220 || shot.GetHeight() != 180) return false;
    for (int y = 0; y < 180; ++y)
      if (!SameRgb(shot, 219, y, skin_, skin_.GetWidth() - 1, y + kDisplayRect.top) ||
          !ShowsBackground(shot, {218, y}))
        return false;
    return true;
  };
  // The window paints first (the skin into the buffer), then the panel, several times over.
  for (int round = 0; round < 3; ++round) {
    window_->Refresh();
    Repaint();
    wxImage shot;
    EXPECT_TRUE(PumpUntil([&] { return drawn(shot = Panel()); }, std::chrono::seconds(3)))
        << "round " << round;
    if (round == 0) Keep(shot, "panel-high-dpi");
  }
}

TEST_F(DisplayPanel, PickAreaScaledWithTheMarkerOnTheTarget) {
  panel_->SetAlwaysHint(false);
  // 420 x 320 at (100, 200) of the game window, drawn at 210 x 160 from (1, 6).
  panel_->SetPickArea(WhiteWithBlueSquare(420, 320, 160, 110, 100), {100, 200, 519, 519});
  std::string signature(20, '.');
  signature[17] = 'X';
  panel_->SetSignature(signature);
  panel_->ShowHint({19}, {100 + 250, 200 + 190});  // the blue square's lower right part
  const wxPoint marker(1 + 125, 6 + 95);
  wxImage shot;
  ASSERT_TRUE(PumpUntil([&] {
    shot = Panel();
    return Is(shot, {100, 80}, 0, 0, 255) && MarkerAt(shot, marker);
  }));
  Keep(shot, "panel-pick");
  EXPECT_TRUE(Is(shot, {81, 61}, 0, 0, 255));
  EXPECT_TRUE(ShowsBackground(shot, {79, 59}));
  EXPECT_TRUE(ShowsBackground(shot, {200, 160}));
  // AlwaysHint off: the next paint has no marker.
  Repaint();
  EXPECT_TRUE(PumpUntil([&] { return !MarkerAt(Panel(), marker); }));
}

// The play controller feeds the panel at every look, twice a second: a look that changes
// nothing it shows asks for no paint (each would be a frame of the whole screen for a
// compositor), one that changes it does, and a standing hint's marker keeps blinking.
TEST_F(DisplayPanel, OnlyALookThatChangesThePictureRepaints) {
  panel_->SetAlwaysHint(true);
  std::string signature(20, '.');
  signature[17] = 'X';
  const Rect area{100, 200, 519, 519};
  // Each look reads a new picture of the pick area, of the same pixels while nothing moves.
  const auto look = [&](int square, const std::vector<std::int32_t>& hint) {
    panel_->SetPickArea(WhiteWithBlueSquare(420, 320, square, 110, 100), area);
    panel_->SetSignature(signature);
    panel_->ShowHint(hint, {100 + 250, 200 + 190});
  };
  const auto settle = [&] {
    // Until a look's paint has come and a pause finds no more.
    for (long paints = -1; paints != panel_->TotalPaints();) {
      paints = panel_->TotalPaints();
      PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    }
  };
  look(160, {});
  settle();
  const long asked = panel_->Invalidations(), paints = panel_->TotalPaints();
  for (int i = 0; i < 5; ++i) look(160, {});
  settle();
  EXPECT_EQ(panel_->Invalidations(), asked) << "unchanged looks asked for paints";
  EXPECT_EQ(panel_->TotalPaints(), paints) << "unchanged looks were painted";

  // The picture moves: drawn again.
  look(170, {});
  EXPECT_EQ(panel_->Invalidations(), asked + 1);
  EXPECT_TRUE(PumpUntil([&] { return Is(Panel(), {85 + 5, 61}, 0, 0, 255); }));

  // A standing hint on that picture: every look is drawn, the marker on at every other one.
  const wxPoint marker(1 + 125, 6 + 95);
  std::string seen;
  for (int i = 0; i < 6; ++i) {
    const long before = panel_->TotalPaints();
    look(170, {19});
    EXPECT_TRUE(PumpUntil([&] { return panel_->TotalPaints() > before; })) << "look " << i;
    seen += MarkerAt(Panel(), marker) ? '1' : '0';
  }
  EXPECT_TRUE(seen == "101010" || seen == "010101") << seen;
  // The hint is gone: one paint takes the marker away if it showed, then the looks rest again.
  look(170, {});
  settle();
  EXPECT_FALSE(MarkerAt(Panel(), marker));
  const long resting = panel_->TotalPaints();
  for (int i = 0; i < 3; ++i) look(170, {});
  settle();
  EXPECT_EQ(panel_->TotalPaints(), resting);
}

}  // namespace
}  // namespace kelvora
