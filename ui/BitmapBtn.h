#pragma once
// A button that is nothing but its pictures: normal, hover (the pointer over it), pressed and
// disabled, each drawn 1:1 over the whole button. It shows the hand cursor, takes no keyboard
// focus, and sends wxEVT_BUTTON with its id when clicked, like a button.
#include <wx/bitmap.h>
#include <wx/control.h>

#include "ui/SkinLayout.h"

namespace kelvora {

class CBitmapBtn : public wxControl {
 public:
  enum class Look { Normal, Hover, Pressed, Disabled };

  CBitmapBtn(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
             const wxSize& size = wxSize(kButtonWidth, kButtonHeight));
  ~CBitmapBtn() override;

  // Replaces the four pictures with the resources of these ids, clears the hover flag and lets
  // go of the mouse. False when one did not load (that look then shows nothing).
  bool LoadBitmaps(const ButtonBitmaps& ids);
  const ButtonBitmaps& Bitmaps() const { return ids_; }

  // The picture a paint shows now: pressed while held with the pointer on it, else hover, else
  // disabled, else normal.
  Look CurrentLook() const;
  bool IsHover() const { return hover_; }

  bool Enable(bool enable = true) override;
  bool AcceptsFocusFromKeyboard() const override { return false; }

 protected:
  wxSize DoGetBestClientSize() const override { return wxSize(kButtonWidth, kButtonHeight); }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnEnter(wxMouseEvent& event);
  void OnLeave(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void SetHover(bool on);
  void LetGo();
  bool Inside(const wxPoint& p) const;

  ButtonBitmaps ids_;
  wxBitmap normal_, hover_bitmap_, pressed_, disabled_;
  bool hover_ = false;
  bool down_ = false;    // the left button went down on this button and is still held
  bool downIn_ = false;  // ... and the pointer is on the button
};

}  // namespace kelvora
