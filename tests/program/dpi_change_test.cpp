// The main window given the sizes for one dpi and then another, as when Windows moves it to a
// monitor of another scale (WM_DPICHANGED, the toolkit's wxEVT_DPI_CHANGED), on a private X
// server: the display panel's place follows each dpi and the client area stays the skin's,
// expanded and collapsed. (The status font's dpi is the window's own, which only Windows changes:
// tests/win32_program shows it at 144 dpi.)
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>

#include "app/dialog/BaseTemplateDlg.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/WxOnXvfb.h"
#include "ui/SkinLayout.h"

namespace kelvora {
namespace {

using testing::PumpUntil;

::testing::Environment* const kEnvironment =
    testing::AddWxOnXvfb(testing::XvfbOptions{.width = 800, .height = 600, .windowManager = true});

class DpiChange : public ::testing::Test {
 protected:
  DpiChange() : platform_(desk_.AsPlatform()) {
    testing::ResetProcessState();
    desk_.SetExecutableDir(dir_.Path());
    main_ = new CBaseTemplateDlg();
    main_->SetControllerHooks({});
    main_->OnInitDialog();
    main_->Show();
  }
  ~DpiChange() override {
    main_->Destroy();
    testing::PumpWx();
  }

  wxRect Panel() const { return main_->FindWindow(kIdDisplay)->GetRect(); }
  bool ClientIsSkin(int collapsed = 0) const {
    return main_->GetClientSize() == wxSize(kSkinWidth, kSkinHeight - collapsed);
  }

  testing::TempDir dir_;
  SimDesktop desk_;
  ScopedPlatform platform_;
  CBaseTemplateDlg* main_ = nullptr;
};

TEST_F(DpiChange, EachDpiGetsItsSizesAndTheSkinKeepsTheClientArea) {
  ASSERT_TRUE(PumpUntil([&] { return main_->IsShownOnScreen(); }));
  const wxRect designed(8, 11, 212, 177), large(8, 11, 220, 180);
  ASSERT_EQ(Panel(), designed);
  ASSERT_TRUE(PumpUntil([&] { return ClientIsSkin(); }));

  // 96 -> 144 -> 120 -> 96, then 144 while collapsed and expanded again there: each step the
  // panel's place for its dpi, and the client area the skin's once the window is fitted.
  struct Step {
    double dpi;
    bool collapse;  // Collapse/Expand pressed before the change
    wxRect panel;
  };
  const Step steps[] = {{144, false, large}, {120, false, large},   {96, false, designed},
                        {144, true, large},  {96, false, designed}, {144, true, large}};
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.dpi << " dpi" << (s.collapse ? ", collapse first" : ""));
    if (s.collapse) main_->OnCollapse();
    main_->ApplyDpi(s.dpi);
    EXPECT_EQ(Panel(), s.panel);
    const int collapsed = main_->IsExpanded() ? 0 : kCollapseOffset;
    EXPECT_TRUE(PumpUntil([&] { return ClientIsSkin(collapsed); }))
        << main_->GetClientSize().x << " x " << main_->GetClientSize().y;
  }
  ASSERT_TRUE(main_->IsExpanded());

  // The toolkit's word of a new dpi gives the window that dpi's sizes (on Linux the toolkit
  // itself never sends it: one text resolution for the whole screen).
  main_->ApplyDpi(96);
  wxDPIChangedEvent change(wxSize(96, 96), wxSize(144, 144));
  change.SetEventObject(main_);
  main_->ProcessWindowEvent(change);
  EXPECT_TRUE(PumpUntil([&] { return Panel() == large; }));
  EXPECT_TRUE(PumpUntil([&] { return ClientIsSkin(); }));
}

}  // namespace
}  // namespace kelvora
