/*
 * Shows one modeless report window at a time and turns the typed text into a mail address that
 * OpenPage opens. BugReport finds an open window by its name or creates one; Send, Cancel and the
 * close box all end in Destroy, which frees the window and lets the next call start afresh.
 */
#include "help/BugReportDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "help/HelpCommands.h"
#include "help/HelpUrls.h"
#include "help/WindowClass.h"

namespace kelvora {

namespace {
// The characters of a report that go into its mail: keeps the mail's address well inside
// what a desktop's opener takes as one argument.
constexpr std::size_t kMaxReportLength = 4000;

long BugReportStyle(wxWindow* parent) {
  long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER;
  // Over a main window that stays on top, the report stays on top too.
  if (parent && parent->HasFlag(wxSTAY_ON_TOP)) style |= wxSTAY_ON_TOP;
  return style;
}
}  // namespace

CBugReportDlg::CBugReportDlg(wxWindow* parent, const WebAddresses& web, std::string place,
                             WindowId gameWindow)
    : wxDialog(parent, wxID_ANY, kBugReportTitle, wxDefaultPosition, wxDefaultSize,
               BugReportStyle(parent), kBugReportClass),
      web_(web),
      place_(std::move(place)),
      gameWindow_(gameWindow) {
  // The name given to wxDialog above serves FindWindowByName; this call sets the window class
  // separately.
  SetWindowClass(*this, kBugReportClass);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const wxString hint = wxString::FromUTF8(
      "Please describe what went wrong. Nothing is sent until you press Send: it opens a mail "
      "to " +
      web_.supportEmail + " in your mail program, where you can read it first.");
  auto* label = new wxStaticText(this, wxID_ANY, hint);
  label->Wrap(FromDIP(320));
  sizer->Add(label, 0, wxALL, FromDIP(8));
  text_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                         FromDIP(wxSize(320, 140)), wxTE_MULTILINE);
  sizer->Add(text_, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(8));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "Send..."), 0, wxRIGHT, FromDIP(8));
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
  sizer->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizerAndFit(sizer);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Send(); }, wxID_OK);
  // The toolkit's default Cancel only hides a modeless dialog, and BugReport would then find and
  // raise a hidden window.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
}

void CBugReportDlg::Send() {
  wxString text = text_->GetValue();
  // Cuts before the UTF-8 conversion, so no multi-byte character is split; the byte count can
  // still exceed the limit, as 4000 two-byte letters give 8000 bytes.
  if (text.length() > kMaxReportLength) text.Truncate(kMaxReportLength);
  OpenPage(BugReportMailUrl(web_, text.utf8_string(), place_, gameWindow_));
  Destroy();
}

CBugReportDlg* BugReport(const std::string& text, WindowId gameWindow, wxWindow* parent,
                         const WebAddresses& web) {
  auto* open = dynamic_cast<CBugReportDlg*>(wxWindow::FindWindowByName(kBugReportClass));
  // Destroy delays the deletion of a top-level window, so a closed one may still be found here and
  // must not be reused.
  if (open && !open->IsBeingDeleted()) {
    open->Raise();
    // The open window keeps its own place, game window and typed text; this call's arguments are
    // ignored.
    return open;
  }
  auto* dialog = new CBugReportDlg(parent, web, text, gameWindow);
  dialog->CentreOnParent();
  dialog->Show();
  return dialog;
}

}  // namespace kelvora
