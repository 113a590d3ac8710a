#include "app/dialog/TrayIcon.h"

#include <wx/menu.h>

#include <utility>

#include "app/dialog/MainMenu.h"

namespace kelvora {

CTrayIcon::CTrayIcon(const wxIcon& icon, Commands commands)
    : icon_(icon), commands_(std::move(commands)) {
  auto run = [](const std::function<void()>& f) {
    return [f](wxEvent&) {
      if (f) f();
    };
  };
  Bind(wxEVT_TASKBAR_LEFT_DCLICK, run(commands_.restore));
  Bind(wxEVT_MENU, run(commands_.restore), MenuItemId(kCmdTrayRestore));
  Bind(wxEVT_MENU, run(commands_.options), MenuItemId(kCmdTrayOptions));
  Bind(wxEVT_MENU, run(commands_.exit), MenuItemId(kCmdAppExit));
}

bool CTrayIcon::DesktopHasTray() {
  return wxTaskBarIcon::IsAvailable();
}

bool CTrayIcon::Add() {
  if (!DesktopHasTray()) return false;
  shown_ = SetIcon(wxBitmapBundle(icon_), "Kelvora");
  return shown_;
}

void CTrayIcon::Remove() {
  if (shown_) RemoveIcon();
  shown_ = false;
}

wxMenu* CTrayIcon::CreatePopupMenu() {
  return CreateTrayMenu();
}

}  // namespace kelvora
