#pragma once
// Where our dialogs open: centred on the main window they belong to.
class wxTopLevelWindow;

namespace kelvora {

// Centres dialog on its parent (the main window) while the parent is on the screen; on the
// screen's work area when it has no parent or the parent is hidden (in the tray) or
// minimised. Either way the whole dialog stays inside that work area. Call it once the
// dialog has its size, before it is shown.
void CentreOnOwner(wxTopLevelWindow& dialog);

}  // namespace kelvora
