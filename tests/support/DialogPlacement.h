#pragma once
// Where a dialog of ours opens over the main window, seen on the test's display with its window
// manager (library kelvora_test_wx): centred on the main window as far as the screen allows,
// and mid-screen while the main window is hidden in the tray.
#include <wx/window.h>

#include <functional>

namespace kelvora::testing {

// For each case of one table (the main window right of the middle, in the top-left and the
// bottom-right corner, and hidden in the tray) a stand-in main window of Kelvora's size is
// shown there and placed by the window manager; open makes the dialog over it, which is shown
// and must be managed under title with its centre where the rule puts it (up to the title bar
// and borders the window manager adds). The dialog and the stand-in are destroyed after each
// case.
void ExpectOpensCentredOnOwner(const char* title,
                               const std::function<wxWindow*(wxWindow* owner)>& open);

}  // namespace kelvora::testing
