#pragma once
// A bitmap drawn with pure white (255, 255, 255) as the transparent colour: white pixels
// leave what lies under them unchanged.
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include "image/DibImage.h"

namespace kelvora {

class CTransBmp {
 public:
  CTransBmp() = default;
  explicit CTransBmp(const DibImage& picture) { Create(picture); }
  explicit CTransBmp(const wxImage& image) { Create(image); }
  virtual ~CTransBmp() = default;

  // Replaces the bitmap; false (and an empty bitmap) for an empty picture.
  bool Create(const DibImage& picture);
  bool Create(const wxImage& image);
  void Release();
  bool IsOk() const { return image_.IsOk(); }

  // Width and height in pixels; 0 x 0 when empty.
  wxSize GetSize() const;
  // A black and white picture of the same size: white where the bitmap is pure white.
  wxImage CreateMask() const;

  // Draws the bitmap 1:1 with its top-left corner at (x, y); nothing when empty.
  void DrawTransparent(wxDC& dc, int x, int y) const;
  // Draws it stretched to w x h (averaging colours, the transparent part stretched with it).
  void StretchTransparent(wxDC& dc, int x, int y, int w, int h) const;

 private:
  wxImage image_;
  wxBitmap bitmap_;  // with its mask
  // The last stretched size and its bitmap, as the panel draws the same size each paint.
  mutable wxSize stretchedSize_;
  mutable wxBitmap stretched_;
};

}  // namespace kelvora
