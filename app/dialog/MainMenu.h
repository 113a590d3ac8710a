#pragma once
// Menu bar 129 of the main window and the tray menu 137, with their command ids.
#include "help/MenuCommands.h"

class wxMenuBar;
class wxMenu;

namespace kelvora {

// Menu 129's command ids are in help/MenuCommands.h. Menu 137 (tray):
inline constexpr int kCmdTrayRestore = 32789;
inline constexpr int kCmdTrayOptions = 32791;
inline constexpr int kCmdAppExit = 57665;

// The toolkit takes menu ids below 32768: command c is item c - 16384, and Exit (the
// application-exit command) is the toolkit's own exit id.
inline constexpr int kToolkitExitId = 5006;  // wxID_EXIT
inline constexpr int MenuItemId(int command) {
  return command == kCmdAppExit ? kToolkitExitId : command - 16384;
}

// The menu bar "Options", "Rooms", "Help" with all its items; only "Program options" is
// enabled: the room, help and support items are enabled by BindHelpCommands (help/), which
// gives them their handlers, and by EnableHelpItems once the web addresses are read (a page
// of a site not configured stays greyed).
wxMenuBar* CreateMainMenuBar();
// The tray pop-up: "Restore", "Options", "Exit".
wxMenu* CreateTrayMenu();

}  // namespace kelvora
