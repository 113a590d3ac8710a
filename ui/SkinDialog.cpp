#include "ui/SkinDialog.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>

#include "ui/BufferDC.h"
#include "ui/DibWx.h"
#include "ui/ScreenScale.h"

namespace kelvora {

CSkinDialog::CSkinDialog(wxWindow* parent, wxWindowID id, const wxString& title, int skinId,
                         const wxPoint& pos, long style) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the paint covers the whole client area
  Create(parent, id, title, pos, wxDefaultSize, style);
  const wxImage skin = LoadResourceImage(skinId);
  if (skin.IsOk()) skin_ = wxBitmap(skin);
  SetClientSize(SkinSize());

  const auto place = [](int id) {
    for (const ButtonPlace& p : kButtonPlaces)
      if (p.id == id) return wxPoint(p.at.x, p.at.y);
    return wxDefaultPosition;
  };
  autoPlay_ = new CBitmapBtn(this, kIdAutoPlay, "AutoPlay", place(kIdAutoPlay));
  playHint_ = new CBitmapBtn(this, kIdPlayHint, "Play Hint", place(kIdPlayHint));
  showHint_ = new CBitmapBtn(this, kIdShowHint, "Show Hint", place(kIdShowHint));
  collapse_ = new CBitmapBtn(this, kIdCollapse, "Collapse", place(kIdCollapse));
  autoPlay_->LoadBitmaps(kAutoPlayBitmaps);
  playHint_->LoadBitmaps(kPlayHintBitmaps);
  showHint_->LoadBitmaps(kShowHintBitmaps);
  collapse_->LoadBitmaps(kCollapseBitmaps);

  expanded_ = true;
  UpdateSlotRects();
  Bind(wxEVT_PAINT, &CSkinDialog::OnPaint, this);
  Bind(wxEVT_SIZE, &CSkinDialog::OnSize, this);
}

CSkinDialog::~CSkinDialog() = default;

bool CSkinDialog::SetStatusText(unsigned slot, const std::string& text, bool repaint) {
  if (slot >= kStatusSlots) return false;
  texts_[slot] = text;
  // The text the slot already shows is not painted again: the search tick sets its status every
  // half second, and repainting an unchanged slot each time was most of an idle program's work.
  // What counts is the slot on the screen, not the text held: one set without repaint is not
  // there yet.
  if (repaint && painted_[slot] != text) {
    painted_[slot] = text;  // the repaint asked for here draws it
    const Rect& r = slots_[slot];
    RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), true);
  }
  return true;
}

std::string CSkinDialog::GetStatusSlot(unsigned slot) const {
  return slot < kStatusSlots ? texts_[slot] : std::string();
}

void CSkinDialog::SetAutoPlayLook(bool on) {
  if (on) {
    autoPlay_->LoadBitmaps(kStopBitmaps);
    showHint_->Enable(false);
    playHint_->Enable(false);
  } else {
    autoPlay_->LoadBitmaps(kAutoPlayBitmaps);
    showHint_->Enable(expanded_);
    playHint_->Enable(true);
  }
  Repaint();
}

void CSkinDialog::SetCollapseLook(bool expanded) {
  SetExpanded(expanded);
  collapse_->LoadBitmaps(expanded ? kCollapseBitmaps : kExpandBitmaps);
  Repaint();
}

void CSkinDialog::Repaint() {
  Update();
  Refresh(true);
}

void CSkinDialog::SetTextFont(const wxString& face, int points, bool bold, bool italic) {
  fontSpec_ = FontSpec{face, points, bold, italic};
  MakeTextFont(FontDpi(*this));
}

void CSkinDialog::MakeTextFont(double dpi) {
  // The toolkit's pixel sizes measure the line, not the em; a point size at the resolution the
  // toolkit sets fonts at in this window gives the em height points x 96 / 72 (rounded)
  // exactly: 9.75 points for 10 at 96 dpi, 6.5 at 144, so the text keeps its size on the skin
  // wherever text is set larger.
  const FontSpec& f = fontSpec_;
  const float size = static_cast<float>(FontPixelHeight(f.points) * 72.0 / dpi);
  const auto make = [&](const wxString& name) {
    return wxFont(
        wxFontInfo(size).FaceName(name).Bold(f.bold).Italic(f.italic).Family(wxFONTFAMILY_SWISS));
  };
  wxFont font = make(f.face);
  // Not a face the system knows: its metric-compatible stand-in.
  if (!font.IsOk() || font.GetFaceName().CmpNoCase(f.face) != 0) font = make(kStatusFontFallback);
  font_ = font;
  fontDpi_ = dpi;
}

void CSkinDialog::SetRankPicture(const DibImage* picture) {
  const DibImage none;
  if (SamePixels(picture ? *picture : none, rankSource_)) return;
  const wxRect badge(kRankRect.left, kRankRect.top, kRankRect.Width(), kRankRect.Height());
  if (rank_.IsOk()) RefreshRect(badge, false);  // the skin shows again unless a badge follows
  rank_ = wxBitmap();
  rankSource_.Release();
  if (!picture || picture->Empty()) return;
  rankSource_.CopyFrom(*picture);
  wxImage image = DibToWxImage(*picture);
  if (!image.IsOk()) return;
  const int w = std::min(image.GetWidth(), kRankSourceWidth);
  const int h = std::min(image.GetHeight(), kRankSourceHeight);
  image = image.GetSubImage(wxRect(0, 0, w, h));
  // A smaller badge is stretched by the same factors as a full one.
  const int dw = w * kRankRect.Width() / kRankSourceWidth;
  const int dh = h * kRankRect.Height() / kRankSourceHeight;
  if (dw <= 0 || dh <= 0) return;
  rank_ = wxBitmap(image.Scale(dw, dh, wxIMAGE_QUALITY_NEAREST));
  RefreshRect(badge, false);
}

void CSkinDialog::OnPaint(wxPaintEvent&) {
  CBufferDC dc(this);
  PaintSkin(dc);
  // A slot wholly inside the repainted region now shows its text.
  const wxRegion& update = GetUpdateRegion();
  for (unsigned slot = 0; slot < kStatusSlots; ++slot) {
    const Rect& r = slots_[slot];
    if (r.Width() > 0 && r.Height() > 0 &&
        update.Contains(wxRect(r.left, r.top, r.Width(), r.Height())) == wxInRegion)
      painted_[slot] = texts_[slot];
  }
}

void CSkinDialog::PaintSkin(wxDC& dc) {
  const wxSize client = GetClientSize();
  dc.SetBackground(*wxBLACK_BRUSH);
  dc.Clear();
  if (skin_.IsOk()) {
    wxMemoryDC skin(skin_);
    const int top = expanded_ ? 0 : collapseOffset_;
    const int w = std::min(client.x, skin_.GetWidth());
    const int h = std::min(client.y, skin_.GetHeight() - top);
    if (w > 0 && h > 0) {
      dc.Blit(0, 0, w, h, &skin, 0, top);
      // A client area wider than the skin (the menu bar of large text needs the width) shows
      // the skin's last column drawn on, its edge continued rather than left black.
      if (client.x > w) dc.StretchBlit(w, 0, client.x - w, h, &skin, w - 1, top, 1, h);
    }
  }
  // Made at the first paint, and again when the window's dpi is another one than the font's.
  const double dpi = FontDpi(*this);
  if (!font_.IsOk() || dpi != fontDpi_) MakeTextFont(dpi);
  dc.SetFont(font_);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (unsigned slot = 0; slot < kStatusSlots; ++slot) {
    if (texts_[slot].empty()) continue;
    const Rect& r = slots_[slot];
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    dc.SetTextForeground(SlotTextIsBlack(slot) ? *wxBLACK : *wxWHITE);
    wxDCClipper clip(dc, wxRect(r.left, r.top, r.Width(), r.Height()));
    dc.DrawText(wxString::FromUTF8(texts_[slot]), r.left, r.top);
  }
  if (rank_.IsOk()) dc.DrawBitmap(rank_, kRankRect.left, kRankRect.top, false);
}

void CSkinDialog::SetExpanded(bool expanded) {
  expanded_ = expanded;
  UpdateSlotRects();
}

wxSize CSkinDialog::SkinArea() const {
  const wxSize client = GetClientSize();
  const wxSize skin = SkinSize();
  const int top = expanded_ ? 0 : collapseOffset_;
  return wxSize(std::min(client.x, skin.x), std::min(client.y, skin.y - top));
}

void CSkinDialog::UpdateSlotRects() {
  // A minimised window (no height) keeps the slots it had.
  const wxSize area = SkinArea();
  if (area.x > 0 && area.y > 0) slots_ = ComputeSlotRects(area.x, area.y);
}

void CSkinDialog::OnSize(wxSizeEvent& event) {
  event.Skip();
  UpdateSlotRects();
  Refresh(false);
}

}  // namespace kelvora
