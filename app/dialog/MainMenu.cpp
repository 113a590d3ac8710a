#include "app/dialog/MainMenu.h"

#include <wx/menu.h>

namespace kelvora {

namespace {
void AddDisabled(wxMenu* menu, int id, const char* text) {
  menu->Append(MenuItemId(id), wxString::FromUTF8(text));
  menu->Enable(MenuItemId(id), false);
}
}  // namespace

wxMenuBar* CreateMainMenuBar() {
  auto* options = new wxMenu;
  options->Append(MenuItemId(kCmdProgramOptions), "Program options");
  options->AppendSeparator();
  AddDisabled(options, kCmdRequestFeature, "Request a feature");

  auto* rooms = new wxMenu;
  AddDisabled(rooms, kCmdRoomTopics, "Topics");
  AddDisabled(rooms, kCmdRoomTeens, "Teens");
  AddDisabled(rooms, kCmdRoom20s, "20s");
  AddDisabled(rooms, kCmdRoom30s, "30s");
  AddDisabled(rooms, kCmdRoom40s, "40s");
  AddDisabled(rooms, kCmdRoom50, "50+");

  auto* help = new wxMenu;
  AddDisabled(help, kCmdAbout, "About Kelvora");
  help->AppendSeparator();
  AddDisabled(help, kCmdWebsite, "Website");
  AddDisabled(help, kCmdInstructions, "Instructions");
  help->AppendSeparator();
  AddDisabled(help, kCmdBugReport, "&Submit a bug report");

  auto* bar = new wxMenuBar;
  bar->Append(options, "Options");
  bar->Append(rooms, "Rooms");
  bar->Append(help, "Help");
  return bar;
}

wxMenu* CreateTrayMenu() {
  auto* menu = new wxMenu;
  menu->Append(MenuItemId(kCmdTrayRestore), "Restore");
  menu->Append(MenuItemId(kCmdTrayOptions), "Options");
  menu->Append(MenuItemId(kCmdAppExit), "Exit");
  return menu;
}

}  // namespace kelvora
