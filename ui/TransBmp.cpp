#include "ui/TransBmp.h"

#include "ui/DibWx.h"

namespace kelvora {

namespace {
bool IsWhite(const unsigned char* p) {
  return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// The colour image with a mask taken from the white pixels of maskImage (same size). Should
// every colour be in use, no mask colour is left and the picture is drawn opaque.
wxBitmap Masked(wxImage colours, const wxImage& maskImage) {
  colours.SetMaskFromImage(maskImage, 255, 255, 255);
  return wxBitmap(colours);
}
}  // namespace

bool CTransBmp::Create(const DibImage& picture) {
  return Create(DibToWxImage(picture));
}

bool CTransBmp::Create(const wxImage& image) {
  Release();
  if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return false;
  image_ = image.Copy();
  if (image_.HasAlpha()) image_.ClearAlpha();
  image_.SetMask(false);
  bitmap_ = Masked(image_, CreateMask());
  return bitmap_.IsOk();
}

void CTransBmp::Release() {
  image_ = wxImage();
  bitmap_ = wxBitmap();
  stretched_ = wxBitmap();
  stretchedSize_ = wxSize();
}

wxSize CTransBmp::GetSize() const {
  return IsOk() ? wxSize(image_.GetWidth(), image_.GetHeight()) : wxSize(0, 0);
}

wxImage CTransBmp::CreateMask() const {
  if (!IsOk()) return wxImage();
  const int w = image_.GetWidth(), h = image_.GetHeight();
  wxImage mask(w, h, false);
  const unsigned char* src = image_.GetData();
  unsigned char* dst = mask.GetData();
  for (long i = 0, n = static_cast<long>(w) * h; i < n; ++i, src += 3, dst += 3) {
    const unsigned char v = IsWhite(src) ? 255 : 0;
    dst[0] = dst[1] = dst[2] = v;
  }
  return mask;
}

void CTransBmp::DrawTransparent(wxDC& dc, int x, int y) const {
  if (!bitmap_.IsOk()) return;
  dc.DrawBitmap(bitmap_, x, y, true);
}

void CTransBmp::StretchTransparent(wxDC& dc, int x, int y, int w, int h) const {
  if (!IsOk() || w <= 0 || h <= 0) return;
  if (w == image_.GetWidth() && h == image_.GetHeight()) return DrawTransparent(dc, x, y);
  if (!stretched_.IsOk() || stretchedSize_ != wxSize(w, h)) {
    // Colours are averaged, the mask is stretched by nearest pixel so that it stays black and
    // white.
    const wxImage colours = image_.Scale(w, h, wxIMAGE_QUALITY_BOX_AVERAGE);
    const wxImage mask = CreateMask().Scale(w, h, wxIMAGE_QUALITY_NEAREST);
    stretched_ = Masked(colours, mask);
    stretchedSize_ = wxSize(w, h);
  }
  dc.DrawBitmap(stretched_, x, y, true);
}

}  // namespace kelvora
