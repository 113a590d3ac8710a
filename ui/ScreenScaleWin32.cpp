#include <wx/display.h>

#include "ui/ScreenScale.h"

namespace kelvora {

double TextDpi() {
  // A per-monitor dpi aware program lays its text out at the resolution of the monitor its
  // window is on; Windows' own text scale (100 %, 125 %, 150 % ...) is that resolution over 96.
  // The primary monitor's, where the main window opens.
  const wxSize ppi = wxDisplay(0u).GetPPI();
  return ppi.y > 0 ? ppi.y : 96.0;
}

}  // namespace kelvora
