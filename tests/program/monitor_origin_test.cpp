// The main window's screen points on a desktop whose screen does not start at the toolkit's
// (0, 0), as on Windows with a monitor left of the main one: the platform counts from the
// virtual screen's corner, the toolkit from the main monitor's. The pointer held on AutoPlay
// (Stop) is on the button, and a point beside it is not.
#include <gtest/gtest.h>
#include <wx/app.h>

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

TEST(MonitorOrigin, TheAutoPlayButtonIsFoundFromEveryCornerOfTheScreen) {
  testing::TempDir dir;
  SimDesktop desk;
  ScopedPlatform platform(desk.AsPlatform());
  testing::ResetProcessState();
  desk.SetExecutableDir(dir.Path());
  CBaseTemplateDlg* main = new CBaseTemplateDlg();
  main->SetControllerHooks({});
  main->OnInitDialog();
  main->Show();
  ASSERT_TRUE(PumpUntil([&] { return main->IsShownOnScreen(); }));
  const wxWindow* button = main->FindWindow(kIdAutoPlay);
  ASSERT_TRUE(button);
  const wxPoint centre = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
  // The screen's (0, 0) where the toolkit's is, then 1920 pixels left and 1080 above it.
  for (const Point origin : {Point{0, 0}, Point{-1920, 0}, Point{-1920, -1080}}) {
    SCOPED_TRACE(::testing::Message() << "origin " << origin.x << "," << origin.y);
    desk.SetOrigin(origin);
    const Point on{centre.x - origin.x, centre.y - origin.y};
    EXPECT_TRUE(main->IsOverAutoPlayButton(on));
    EXPECT_FALSE(main->IsOverAutoPlayButton({on.x, on.y - 200}));
    if (origin.x != 0) {
      EXPECT_FALSE(main->IsOverAutoPlayButton({centre.x, centre.y}));
    }
  }
  main->Destroy();
  testing::PumpWx();
}

}  // namespace
}  // namespace kelvora
