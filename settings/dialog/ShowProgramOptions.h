#pragma once
class wxTopLevelWindow;

namespace kelvora {

// Runs the options dialog modally over mainWindow. After OK the settings are reloaded from the
// file and the main window's always-on-top state follows AlwaysOnTop at once. True after OK.
bool ShowProgramOptions(wxTopLevelWindow* mainWindow);

// Keeps window above others (on) or not, leaving its position and size as they are.
void ApplyAlwaysOnTop(wxTopLevelWindow& window, bool on);

}  // namespace kelvora
