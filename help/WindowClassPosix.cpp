#include "help/WindowClass.h"

#include <dlfcn.h>
#include <wx/toplevel.h>

namespace kelvora {

bool SetWindowClass(wxTopLevelWindow& window, const char* name) {
  // GTK's per-window class call, found in the GTK library the toolkit has loaded (its headers
  // are not part of our build). Our GTK 3 still carries it; it takes effect when the window's
  // X window is made, at its first showing.
  using SetWmClass = void (*)(void* gtkWindow, const char* name, const char* cls);
  void* symbol = dlsym(RTLD_DEFAULT, "gtk_window_set_wmclass");
  if (!symbol || !window.GetHandle()) return false;
  reinterpret_cast<SetWmClass>(symbol)(window.GetHandle(), name, name);
  return true;
}

}  // namespace kelvora
