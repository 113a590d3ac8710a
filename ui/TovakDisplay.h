#pragma once
// The display panel over control 1009: what the program sees (a game button's picture or the
// scaled pick area) and, as a blinking red marker, where it would click. It is fed plain
// values by the play controller and never reads the screen itself. It is drawn again only where
// the next paint would differ from the last one on the screen, or while a marker blinks: the
// play controller feeds it at every look, and on a compositing desktop each repaint costs a
// frame of the whole screen.
#include <wx/bitmap.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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
  void SetAlwaysHint(bool on);

  const DisplayModel& Model() const { return model_; }
  // Paints done so far (since the last hint: Model().PaintCount()).
  long TotalPaints() const { return paints_; }
  // Repaints asked of the toolkit so far by the setters (not by the system's own exposes).
  long Invalidations() const { return invalidations_; }

 private:
  // Asks for a paint of what the next one would change against the last one drawn.
  void RefreshChanged();
  void OnPaint(wxPaintEvent& event);

  DisplayModel model_;
  bool alwaysHint_ = true;
  wxBitmap skin_;
  CTransBmp marker_;
  std::array<std::shared_ptr<const DibImage>, kDisplayElements> elementSources_;
  std::array<CTransBmp, kDisplayElements> elements_;
  std::shared_ptr<const DibImage> pickSource_;
  CTransBmp pick_;
  // The last paint's drawing (none before the first), and whether a picture it may have drawn
  // was replaced by another since.
  std::optional<DisplayPaint> shown_;
  bool picturesChanged_ = false;
  bool wholeAsked_ = false;  // a paint of the whole panel is asked for and not done yet
  long paints_ = 0;
  long invalidations_ = 0;
};

}  // namespace kelvora
