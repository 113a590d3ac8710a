#include "tests/support/DialogPlacement.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>

#include <algorithm>

#include "tests/support/WxOnXvfb.h"
#include "tests/support/XDesktop.h"

namespace kelvora::testing {

void ExpectOpensCentredOnOwner(const char* title,
                               const std::function<wxWindow*(wxWindow* owner)>& open) {
  const struct Case {
    const char* name;
    wxPoint at;  // where the main window is
    bool inTray;
  } cases[] = {
      {"main window right of the middle", {820, 420}, false},
      {"main window at the top-left corner", {0, 0}, false},
      {"main window at the bottom-right corner", {1050, 690}, false},
      {"main window in the tray", {820, 420}, true},
  };
  static constexpr char kOwner[] = "Kelvora stand-in";
  const wxSize screen = wxGetDisplaySize();
  XDesktop x;
  ASSERT_TRUE(x.Ok());
  using Box = XDesktop::Box;
  // The rectangle of a managed window once the window manager has placed it.
  const auto placed = [&](const char* name) {
    Box box;
    EXPECT_TRUE(PumpUntil([&] {
      const Box previous = box;
      const Window w = x.FindClient(name);
      box = w != 0 ? x.Geometry(w) : Box{};
      return box.width > 0 && box == previous;
    }));
    return box;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* main = new wxFrame(nullptr, wxID_ANY, kOwner, c.at, wxSize(227, 328));
    main->Show();
    const Box owner = placed(kOwner);
    if (c.inTray) main->Hide();
    wxWindow* dialog = open(main);
    dialog->Show();
    const Box box = placed(title);
    ASSERT_GT(box.width, 0);
    wxPoint want = c.inTray ? wxPoint(screen.x / 2, screen.y / 2)
                            : wxPoint(owner.x + owner.width / 2, owner.y + owner.height / 2);
    want.x = std::clamp(want.x, box.width / 2, screen.x - box.width / 2);
    want.y = std::clamp(want.y, box.height / 2, screen.y - box.height / 2);
    // Up to the title bar and borders the window manager adds (the boxes are the clients').
    EXPECT_NEAR(box.x + box.width / 2, want.x, 24);
    EXPECT_NEAR(box.y + box.height / 2, want.y, 24);
    dialog->Destroy();
    main->Destroy();
    EXPECT_TRUE(PumpUntil([&] { return x.FindClient(title) == 0 && x.FindClient(kOwner) == 0; }));
  }
}

}  // namespace kelvora::testing
