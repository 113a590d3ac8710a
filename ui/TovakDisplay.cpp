#include "ui/TovakDisplay.h"

#include <algorithm>

#include <wx/dcmemory.h>

#include "ui/BufferDC.h"
#include "ui/DibWx.h"

namespace kelvora {

namespace {
// Whether two pictures given to the panel show the same: the reader makes a new picture at
// every look, most of the time of the same pixels.
bool Same(const std::shared_ptr<const DibImage>& a, const std::shared_ptr<const DibImage>& b) {
  return a == b || (a && b && SamePixels(*a, *b));
}
}  // namespace

TovakDisplay::TovakDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           int skinId) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the paint covers the panel; nothing is erased
  Create(parent, id, pos, size, wxBORDER_NONE);
  const wxImage skin = LoadResourceImage(skinId);
  if (skin.IsOk()) skin_ = wxBitmap(skin);
  marker_.Create(LoadResourceImage(kMarkerBitmap));
  Bind(wxEVT_PAINT, &TovakDisplay::OnPaint, this);
  // A new size (another dpi) is drawn whole: the skin's last column may reach further.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Refresh(false);
  });
}

void TovakDisplay::SetSignature(const std::string& signature) {
  model_.SetSignature(signature);
  RefreshChanged();
}

void TovakDisplay::SetAlwaysHint(bool on) {
  alwaysHint_ = on;
  RefreshChanged();
}

void TovakDisplay::RefreshChanged() {
  if (wholeAsked_) return;  // the paint to come draws everything
  const wxSize size = GetClientSize();
  Rect area{0, 0, size.x, size.y};
  if (shown_ && !picturesChanged_) {
    area = ChangedArea(*shown_, model_.NextPaint(alwaysHint_), size.x, size.y);
    // A marker's paints are due even when the next one looks like the last: they run its blink.
    if (area.Width() <= 0 && model_.MarkerPending()) {
      const Rect box = MarkerBox(model_.HintMarker());
      area = {std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, size.x),
              std::min(box.bottom, size.y)};
      if (area.Width() <= 0 || area.Height() <= 0) area = {0, 0, size.x, size.y};
    }
  }
  if (area.Width() <= 0 || area.Height() <= 0) return;
  wholeAsked_ = area == Rect{0, 0, size.x, size.y};
  ++invalidations_;
  RefreshRect(wxRect(area.left, area.top, area.Width(), area.Height()), false);
}

void TovakDisplay::SetElementPicture(int element, std::shared_ptr<const DibImage> picture) {
  if (element < 0 || element >= kDisplayElements) return;
  if (Same(picture, elementSources_[element])) return;
  elementSources_[element] = std::move(picture);
  picturesChanged_ = true;
  if (elementSources_[element])
    elements_[element].Create(*elementSources_[element]);
  else
    elements_[element].Release();
}

void TovakDisplay::SetPickArea(std::shared_ptr<const DibImage> picture, const Rect& rect) {
  model_.SetPickRect(rect);
  if (Same(picture, pickSource_)) return;
  pickSource_ = std::move(picture);
  picturesChanged_ = true;
  if (pickSource_)
    pick_.Create(*pickSource_);
  else
    pick_.Release();
}

void TovakDisplay::ShowHint(const std::vector<std::int32_t>& actions, Point target) {
  model_.ShowHint(actions, target);
  RefreshChanged();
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
  // What is on the screen now, if this paint reached all it changed: a paint of the system's
  // for part of the panel (a window moved off it) leaves the rest as it was, and the next look
  // draws the panel whole.
  const wxSize size = GetClientSize();
  const wxRegion& update = GetUpdateRegion();
  const bool whole = update.Contains(wxRect(size)) == wxInRegion;
  const Rect changed = shown_ ? ChangedArea(*shown_, paint, size.x, size.y) : Rect{};
  const bool reached =
      whole ||
      (!picturesChanged_ && shown_ &&
       (changed.Width() <= 0 || update.Contains(wxRect(changed.left, changed.top, changed.Width(),
                                                       changed.Height())) == wxInRegion));
  shown_ = reached ? std::optional<DisplayPaint>(paint) : std::nullopt;
  picturesChanged_ = false;
  wholeAsked_ = false;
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
