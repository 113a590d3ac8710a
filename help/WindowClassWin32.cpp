#include "help/WindowClass.h"

namespace kelvora {

// A Windows window's class is the one the toolkit registered it with, fixed before the window
// exists; there is no per-window name to give it.
bool SetWindowClass(wxTopLevelWindow&, const char*) { return false; }

}  // namespace kelvora
