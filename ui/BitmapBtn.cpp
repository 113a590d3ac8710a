#include "ui/BitmapBtn.h"

#include <wx/dcclient.h>

#include "ui/DibWx.h"

namespace kelvora {

namespace {
wxBitmap Load(int id) {
  const wxImage image = LoadResourceImage(id);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}
}  // namespace

CBitmapBtn::CBitmapBtn(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                       const wxSize& size) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the pictures cover the button; nothing is erased
  Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE);
  SetLabel(label);
  SetCursor(wxCursor(wxCURSOR_HAND));
  Bind(wxEVT_PAINT, &CBitmapBtn::OnPaint, this);
  Bind(wxEVT_ENTER_WINDOW, &CBitmapBtn::OnEnter, this);
  Bind(wxEVT_LEAVE_WINDOW, &CBitmapBtn::OnLeave, this);
  Bind(wxEVT_MOTION, &CBitmapBtn::OnMotion, this);
  Bind(wxEVT_LEFT_DOWN, &CBitmapBtn::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &CBitmapBtn::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CBitmapBtn::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBitmapBtn::OnCaptureLost, this);
  Bind(wxEVT_KILL_FOCUS, &CBitmapBtn::OnKillFocus, this);
}

CBitmapBtn::~CBitmapBtn() {
  if (HasCapture()) ReleaseMouse();
}

bool CBitmapBtn::LoadBitmaps(const ButtonBitmaps& ids) {
  ids_ = ids;
  normal_ = Load(ids.normal);
  hover_bitmap_ = Load(ids.hover);
  pressed_ = Load(ids.pressed);
  disabled_ = Load(ids.disabled);
  hover_ = false;
  LetGo();
  Refresh(false);
  return normal_.IsOk() && hover_bitmap_.IsOk() && pressed_.IsOk() && disabled_.IsOk();
}

CBitmapBtn::Look CBitmapBtn::CurrentLook() const {
  if (down_ && downIn_) return Look::Pressed;
  if (hover_) return Look::Hover;
  if (!IsEnabled()) return Look::Disabled;
  return Look::Normal;
}

bool CBitmapBtn::Enable(bool enable) {
  if (!enable) {
    // A disabled button gets no more pointer events that would clear these.
    hover_ = false;
    LetGo();
  }
  const bool changed = wxControl::Enable(enable);
  Refresh(false);
  return changed;
}

void CBitmapBtn::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxBitmap* bitmap = &normal_;
  switch (CurrentLook()) {
    case Look::Pressed:
      bitmap = &pressed_;
      break;
    case Look::Hover:
      bitmap = &hover_bitmap_;
      break;
    case Look::Disabled:
      bitmap = &disabled_;
      break;
    case Look::Normal:
      break;
  }
  if (bitmap->IsOk()) dc.DrawBitmap(*bitmap, 0, 0, false);
}

void CBitmapBtn::OnEnter(wxMouseEvent& event) {
  event.Skip();
  // A drag that began elsewhere does not light the button.
  if (event.LeftIsDown() && !down_) return;
  SetHover(true);
}

void CBitmapBtn::OnLeave(wxMouseEvent& event) {
  event.Skip();
  SetHover(false);
  if (down_ && downIn_) {
    downIn_ = false;
    Refresh(false);
  }
}

void CBitmapBtn::OnMotion(wxMouseEvent& event) {
  event.Skip();
  const bool inside = Inside(event.GetPosition());
  if (down_) {
    if (inside != downIn_) {
      downIn_ = inside;
      Refresh(false);
    }
    SetHover(inside);
    return;
  }
  if (event.LeftIsDown()) return;
  SetHover(inside);
}

void CBitmapBtn::OnLeftDown(wxMouseEvent&) {
  if (!IsEnabled()) return;
  down_ = true;
  downIn_ = true;
  if (!HasCapture()) CaptureMouse();
  Refresh(false);
  Update();
}

void CBitmapBtn::OnLeftUp(wxMouseEvent& event) {
  if (!down_) return;
  const bool click = Inside(event.GetPosition());
  LetGo();
  Refresh(false);
  if (click) {
    SetHover(true);
    wxCommandEvent command(wxEVT_BUTTON, GetId());
    command.SetEventObject(this);
    HandleWindowEvent(command);
  }
}

void CBitmapBtn::OnCaptureLost(wxMouseCaptureLostEvent&) {
  down_ = downIn_ = false;
  Refresh(false);
}

void CBitmapBtn::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  SetHover(false);
}

void CBitmapBtn::SetHover(bool on) {
  if (hover_ == on) return;
  hover_ = on;
  Refresh(false);
}

void CBitmapBtn::LetGo() {
  down_ = downIn_ = false;
  if (HasCapture()) ReleaseMouse();
}

bool CBitmapBtn::Inside(const wxPoint& p) const {
  return GetClientRect().Contains(p);
}

}  // namespace kelvora
