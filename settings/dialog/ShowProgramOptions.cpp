/*
 * Runs the options dialog modally and, after OK, reloads the settings from the file and applies
 * the stay-on-top choice to the main window.
 */
#include "settings/dialog/ShowProgramOptions.h"

#include <wx/toplevel.h>

#include "settings/Settings.h"
#include "settings/dialog/ProgramOptions.h"

namespace kelvora {

void ApplyAlwaysOnTop(wxTopLevelWindow& window, bool on) {
  const long style = window.GetWindowStyleFlag();
  const long wanted = on ? (style | wxSTAY_ON_TOP) : (style & ~static_cast<long>(wxSTAY_ON_TOP));
  // An unchanged style is not set again.
  if (wanted != style) window.SetWindowStyleFlag(wanted);
}

bool ShowProgramOptions(wxTopLevelWindow* mainWindow) {
  int result = wxID_CANCEL;
  {
    // The inner block destroys the dialog before the settings are reloaded.
    CProgramOptions dialog(mainWindow);
    result = dialog.ShowModal();
  }
  if (result != wxID_OK) return false;
  LoadSettings();
  if (mainWindow) ApplyAlwaysOnTop(*mainWindow, TheSettings().AlwaysOnTop);
  return true;
}

}  // namespace kelvora
