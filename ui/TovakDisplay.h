#pragma once
// The display panel over control 1009: what the program sees (a game button's picture or the
// scaled pick area) and, as a blinking red marker, where it would click. It is fed plain
// values by the play controller and never reads the screen itself.
#include <wx/bitmap.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "platform/Types.h"
#include "ui/DisplayModel.h"
#include "ui/SkinLayout.h"
#include "ui/TransBmp.h"

namespace kelvora {

class TovakDisplay : public wxWindow {
 public:
  // The background is the skin under the panel (from (8, 11) of the skin), the marker
  // bitmap 158; no signature and no marker yet.
  TovakDisplay(wxWindow* parent, wxWindowID id = kIdDisplay,
               const wxPoint& pos = wxPoint(kDisplayRect.left, kDisplayRect.top),
               const wxSize& size = wxSize(kDisplayRect.Width(), kDisplayRect.Height()),
               int skinId = kSkinBitmap);

  // The last screen-state signature (20 of 'X' and '.'); the panel is redrawn.
  void SetSignature(const std::string& signature);
  // The picture of element 0..19 (white transparent); nullptr: none. The same picture given
  // again is not converted again.
  void SetElementPicture(int element, std::shared_ptr<const DibImage> picture);
  // The pick-area picture and its rectangle in window coordinates, both corners included.
  void SetPickArea(std::shared_ptr<const DibImage> picture, const Rect& rect);
  // The hint: the marker for the first action code (19: the target point in window
  // coordinates, mapped into the scaled pick area); the panel is redrawn.
  void ShowHint(const std::vector<std::int32_t>& actions, Point target);
  // The AlwaysHint setting: on, a marker blinks for six paints; off, it shows for one.
  void SetAlwaysHint(bool on) { alwaysHint_ = on; }

  const DisplayModel& Model() const { return model_; }
  // Paints done so far (since the last hint: Model().PaintCount()).
  long TotalPaints() const { return paints_; }

 private:
  void OnPaint(wxPaintEvent& event);

  DisplayModel model_;
  bool alwaysHint_ = true;
  wxBitmap skin_;
  CTransBmp marker_;
  std::array<std::shared_ptr<const DibImage>, kDisplayElements> elementSources_;
  std::array<CTransBmp, kDisplayElements> elements_;
  std::shared_ptr<const DibImage> pickSource_;
  CTransBmp pick_;
  long paints_ = 0;
};

}  // namespace kelvora
