#pragma once
// The test's own X connection: screen pixels as a wxImage and the pointer moved and pressed
// through XTest. Xlib stays inside XScreen.cpp (its macros clash with the test framework's).
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace kelvora::ui_test {

class XScreen {
 public:
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;
  bool Ok() const { return dpy_ != nullptr; }

  // A rectangle of the screen as RGB; invalid when it could not be read.
  wxImage Grab(const wxRect& r);
  void MoveTo(wxPoint p);
  // Presses (down) or releases the left button.
  void LeftButton(bool down);

 private:
  void* dpy_;
};

}  // namespace kelvora::ui_test
