#include "ui/TovakDisplay.h"

#include <algorithm>

#include <wx/dcmemory.h>

#include "ui/BufferDC.h"
#include "ui/DibWx.h"

namespace kelvora {

namespace {
// The marker picture is 23 x 23; its centre lies 12 pixels in from its corner.
constexpr int kMarkerHalf = 12;
}  // namespace

TovakDisplay::TovakDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           int skinId) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the paint covers the panel; nothing is erased
  Create(parent, id, pos, size, wxBORDER_NONE);
  const wxImage skin = LoadResourceImage(skinId);
  if (skin.IsOk()) skin_ = wxBitmap(skin);
  marker_.Create(LoadResourceImage(kMarkerBitmap));
  Bind(wxEVT_PAINT, &TovakDisplay::OnPaint, this);
}

void TovakDisplay::SetSignature(const std::string& signature) {
  model_.SetSignature(signature);
  Refresh(false);
}

void TovakDisplay::SetElementPicture(int element, std::shared_ptr<const DibImage> picture) {
  if (element < 0 || element >= kDisplayElements) return;
  if (picture == elementSources_[element]) return;
  elementSources_[element] = std::move(picture);
  if (elementSources_[element])
    elements_[element].Create(*elementSources_[element]);
  else
    elements_[element].Release();
}

void TovakDisplay::SetPickArea(std::shared_ptr<const DibImage> picture, const Rect& rect) {
  model_.SetPickRect(rect);
  if (picture == pickSource_) return;
  pickSource_ = std::move(picture);
  if (pickSource_)
    pick_.Create(*pickSource_);
  else
    pick_.Release();
}

void TovakDisplay::ShowHint(const std::vector<std::int32_t>& actions, Point target) {
  model_.ShowHint(actions, target);
  Refresh(false);
}

void TovakDisplay::OnPaint(wxPaintEvent&) {
  CBufferDC dc(this);
  // Every pixel is drawn: the off-screen buffer is shared with the other painters and holds
  // their last paint.
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  // The skin under the panel, so the panel continues the skin's DISPLAY frame. Where the skin
  // does not reach (above 96 dpi the panel is 220 wide, the skin covers its first 219 columns)
  // its last column is drawn on, as the main window does right of its skin.
  if (skin_.IsOk()) {
    dc.DrawBitmap(skin_, -kDisplayRect.left, -kDisplayRect.top, false);
    const wxSize size = GetClientSize();
    const int covered = skin_.GetWidth() - kDisplayRect.left;
    const int rows = std::min(size.y, skin_.GetHeight() - kDisplayRect.top);
    if (covered > 0 && size.x > covered && rows > 0) {
      wxMemoryDC skin(skin_);
      dc.StretchBlit(covered, 0, size.x - covered, rows, &skin, skin_.GetWidth() - 1,
                     kDisplayRect.top, 1, rows);
    }
  }
  const DisplayPaint paint = model_.Paint(alwaysHint_);
  ++paints_;
  if (paint.element >= 0) {
    const Point at = ElementPosition(paint.element);
    elements_[paint.element].DrawTransparent(dc, at.x, at.y);
  } else if (paint.pickArea) {
    pick_.StretchTransparent(dc, kPickAreaAt.x, kPickAreaAt.y, paint.pickWidth, paint.pickHeight);
  }
  if (paint.marker)
    marker_.DrawTransparent(dc, paint.markerCentre.x - kMarkerHalf,
                            paint.markerCentre.y - kMarkerHalf);
}

}  // namespace kelvora
