#include "ui/DialogPlace.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace kelvora {

void CentreOnOwner(wxTopLevelWindow& dialog) {
  wxWindow* owner = dialog.GetParent();
  const wxTopLevelWindow* ownerTop =
      owner ? dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(owner)) : nullptr;
  // A hidden or minimised owner still reports where it was: the dialog would open over
  // nothing, perhaps half off the screen.
  const bool ownerShows =
      owner && owner->IsShownOnScreen() && !(ownerTop && ownerTop->IsIconized());
  const int index = wxDisplay::GetFromWindow(owner ? owner : &dialog);
  const wxRect area =
      wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  wxRect r = dialog.GetRect().CentreIn(ownerShows ? owner->GetScreenRect() : area);
  r.x = std::max(area.x, std::min(r.x, area.GetRight() + 1 - r.width));
  r.y = std::max(area.y, std::min(r.y, area.GetBottom() + 1 - r.height));
  dialog.SetPosition(r.GetPosition());
}

}  // namespace kelvora
