#pragma once
// The notification-area icon of the main window (tip "Kelvora"): the tray menu 137 on a right
// click and "restore" on a left double click. The window decides when it is shown.
#include <wx/icon.h>
#include <wx/taskbar.h>

#include <functional>

namespace kelvora {

class CTrayIcon : public wxTaskBarIcon {
 public:
  struct Commands {
    std::function<void()> restore;  // Restore (32789) and the left double click
    std::function<void()> options;  // Options (32791)
    std::function<void()> exit;     // Exit (57665)
  };
  CTrayIcon(const wxIcon& icon, Commands commands);

  // Whether the desktop has a system tray now (someone owns _NET_SYSTEM_TRAY_Sn).
  static bool DesktopHasTray();
  // Puts the icon into the tray; false when the desktop has none.
  bool Add();
  // Takes it out again (nothing when it is not there).
  void Remove();
  bool IsShown() const { return shown_; }

 protected:
  wxMenu* CreatePopupMenu() override;

 private:
  wxIcon icon_;
  Commands commands_;
  bool shown_ = false;
};

}  // namespace kelvora
