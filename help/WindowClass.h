#pragma once
// The X11 class (WM_CLASS) of one top-level window. The toolkit sets one class for the whole
// program; this names a single window, so that other programs (and our own window search) can
// tell it by its class.
class wxTopLevelWindow;

namespace kelvora {

// Sets both parts of the window's WM_CLASS to name. Works only before the window is first
// shown (the class is fixed when the toolkit makes its X window); false where the toolkit
// offers no way (not GTK).
bool SetWindowClass(wxTopLevelWindow& window, const char* name);

}  // namespace kelvora
