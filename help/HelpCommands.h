#pragma once
// The main window's help and support commands: the room pages, the support pages, the About
// box and the bug report, each opened from menu bar 129 (and command 32773). Pages open in the
// default browser through the platform's "open a page"; nothing reports a failure.
#include <functional>
#include <string>

#include "platform/Types.h"
#include "settings/WebAddresses.h"

class wxWindow;

namespace kelvora {

// Opens url through ThePlatform().system; nothing without a system service or for an empty url
// (a page of a site that is not configured).
void OpenPage(const std::string& url);

// The support commands. Each opens the maker's page for it (none without the site) and returns.
void RequestAFeature(const WebAddresses& web);
void HelpFile(const WebAddresses& web);
void Forum(const WebAddresses& web);
void ReferATovak(const WebAddresses& web);

// What the commands need of the main window, read when a command runs.
struct HelpContext {
  std::function<const WebAddresses&()> web;
  std::function<WindowId()> gameWindow;  // the game's window, kNoWindow when none
};

// Runs one command of menu 129 other than "Program options" (or command 32773) over parent:
// a page, the About box (modal) or the bug-report window. False for any other command.
bool RunHelpCommand(int command, wxWindow* parent, const HelpContext& context);

// Binds every such command's menu item (toolkit id menuItemId(command)) and command 32773 on
// window, and enables the items of its menu bar as EnableHelpItems does for context.web().
void BindHelpCommands(wxWindow& window, const std::function<int(int)>& menuItemId,
                      HelpContext context);

// Enables each such item of window's menu bar that has something to do with web, and greys the
// others: a page item only when its site is configured (the maker's pages, "Website" and
// "Instructions", are greyed without a maker's site); About and the bug report always. The
// main window calls it again once it has read its web addresses.
void EnableHelpItems(wxWindow& window, const std::function<int(int)>& menuItemId,
                     const WebAddresses& web);

}  // namespace kelvora
