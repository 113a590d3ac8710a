#pragma once
// The command ids of menu bar 129 and the one command no menu item carries (32773).
namespace kelvora {

inline constexpr int kCmdProgramOptions = 32771;
inline constexpr int kCmdRequestFeature = 32772;
inline constexpr int kCmdReferATovak = 32773;  // routed by the main window, on no menu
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

}  // namespace kelvora
