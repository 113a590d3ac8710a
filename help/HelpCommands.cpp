/*
 * Carries out the help and support commands and keeps their menu items in step with the configured
 * web addresses. BindHelpCommands ties a handler to each command in kHelpCommands; the handler
 * calls RunHelpCommand, which either opens a window over the parent or gets an address from the
 * URL builders and passes it to OpenPage. An empty address means no site, so OpenPage drops it and
 * EnableHelpItems greys the item.
 */
#include "help/HelpCommands.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include "help/AboutDlg.h"
#include "help/BugReportDlg.h"
#include "help/HelpUrls.h"
#include "help/MenuCommands.h"
#include "platform/Platform.h"

namespace kelvora {

namespace {
// Both the binding loop and the enabling loop walk this list, so a command left out here gets no
// handler even if RunHelpCommand knows it.
constexpr int kHelpCommands[] = {kCmdRequestFeature, kCmdRoomTopics, kCmdRoomTeens,
                                 kCmdRoom20s,        kCmdRoom30s,    kCmdRoom40s,
                                 kCmdRoom50,         kCmdAbout,      kCmdWebsite,
                                 kCmdInstructions,   kCmdBugReport,  kCmdReferATovak};
constexpr const char* kBugReportPlace = "hlpmenu";

// Whether command does something with web: a window always, a page only when there is one.
bool HasSomethingToDo(int command, const WebAddresses& web) {
  return command == kCmdAbout || command == kCmdBugReport || !PageForCommand(command, web).empty();
}
}  // namespace

void OpenPage(const std::string& url) {
  if (url.empty()) return;
  if (SystemService* system = ThePlatform().system) system->OpenUrl(url);
}

void RequestAFeature(const WebAddresses& web) {
  OpenPage(FeatureRequestUrl(web));
}
void HelpFile(const WebAddresses& web) {
  OpenPage(InstructionsUrl(web));
}
void Forum(const WebAddresses& web) {
  OpenPage(MakerHomeUrl(web));
}
void ReferATovak(const WebAddresses& web) {
  OpenPage(ReferralUrl(web));
}

bool RunHelpCommand(int command, wxWindow* parent, const HelpContext& context) {
  const WebAddresses& web = context.web();
  // Room commands are told by RoomTab's table and need no case below. True means the command was
  // known, even when the page is empty and nothing opens.
  if (!RoomTab(command).empty()) {
    OpenPage(PageForCommand(command, web));
    return true;
  }
  switch (command) {
    case kCmdRequestFeature:
      RequestAFeature(web);
      return true;
    case kCmdWebsite:
      Forum(web);
      return true;
    case kCmdInstructions:
      HelpFile(web);
      return true;
    case kCmdReferATovak:
      ReferATovak(web);
      return true;
    case kCmdAbout: {
      CAboutDlg about(parent, web);
      about.ShowModal();
      return true;
    }
    case kCmdBugReport:
      // gameWindow may be left unset, which counts as no game window; web has no such fallback and
      // must be set before a command runs.
      BugReport(kBugReportPlace, context.gameWindow ? context.gameWindow() : kNoWindow, parent,
                web);
      return true;
    default:
      return false;
  }
}

void BindHelpCommands(wxWindow& window, const std::function<int(int)>& menuItemId,
                      HelpContext context) {
  for (int command : kHelpCommands)
    window.Bind(
        wxEVT_MENU,
        [command, &window, context](wxCommandEvent&) { RunHelpCommand(command, &window, context); },
        menuItemId(command));
  if (context.web) EnableHelpItems(window, menuItemId, context.web());
}

void EnableHelpItems(wxWindow& window, const std::function<int(int)>& menuItemId,
                     const WebAddresses& web) {
  auto* frame = dynamic_cast<wxFrame*>(&window);
  wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
  if (!bar) return;
  // A command without an item on this bar, such as kCmdReferATovak, is passed over.
  for (int command : kHelpCommands)
    if (const int item = menuItemId(command); bar->FindItem(item))
      bar->Enable(item, HasSomethingToDo(command, web));
}

}  // namespace kelvora
