#pragma once
// The bug-report window: a small window titled "Send Bug Report" whose X11 class is
// "libBRDlg" (the play controller pauses its search tick while such a window exists). The user
// writes what went wrong; nothing leaves the machine unless the user presses Send, which opens
// a pre-filled mail to the support address in the default mail program (a mailto: address
// through the platform's "open a page").
#include <wx/dialog.h>

#include <string>

#include "platform/Types.h"
#include "settings/WebAddresses.h"

class wxTextCtrl;

namespace kelvora {

inline constexpr const char* kBugReportTitle = "Send Bug Report";
inline constexpr const char* kBugReportClass = "libBRDlg";

class CBugReportDlg : public wxDialog {
 public:
  // place: where the report was started from ("hlpmenu"); gameWindow: the game's window or
  // kNoWindow. Modeless; it destroys itself when closed.
  CBugReportDlg(wxWindow* parent, const WebAddresses& web, std::string place, WindowId gameWindow);

  wxTextCtrl* Text() const { return text_; }
  // Send: opens the mail and closes the window. Cancel or the close box: nothing is sent.
  void Send();

 private:
  WebAddresses web_;
  std::string place_;
  WindowId gameWindow_;
  wxTextCtrl* text_ = nullptr;
};

// The support library's bug report: opens the bug-report window, or brings the open one to the
// front. Returns at once; the window stays open while the program runs on.
CBugReportDlg* BugReport(const std::string& text, WindowId gameWindow, wxWindow* parent,
                         const WebAddresses& web);

}  // namespace kelvora
