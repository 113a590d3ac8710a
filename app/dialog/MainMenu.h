#pragma once
// Menu bar 129 of the main window and the tray menu 137, with their command ids.
class wxMenuBar;
class wxMenu;

namespace kelvora {

// Menu 129.
inline constexpr int kCmdProgramOptions = 32771;
inline constexpr int kCmdRequestFeature = 32772;
inline constexpr int kCmdAbout = 32774;
inline constexpr int kCmdWebsite = 32775;
inline constexpr int kCmdBugReport = 32777;
inline constexpr int kCmdRoomTopics = 32778;
inline constexpr int kCmdRoomTeens = 32779;
inline constexpr int kCmdInstructions = 32781;
inline constexpr int kCmdRoom20s = 32782;
inline constexpr int kCmdRoom30s = 32783;
inline constexpr int kCmdRoom40s = 32784;
inline constexpr int kCmdRoom50 = 32785;
// Menu 137 (tray).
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
// enabled, the room and help commands are disabled until they have handlers.
wxMenuBar* CreateMainMenuBar();
// The tray pop-up: "Restore", "Options", "Exit".
wxMenu* CreateTrayMenu();

}  // namespace kelvora
