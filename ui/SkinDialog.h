#pragma once
// The skinned main window: its whole client area is the skin bitmap, its four buttons are
// CBitmapBtn pictures, and six status texts are drawn straight onto the skin. It is a frame
// (not a dialog) so that the main window can carry its menu bar; the derived main window adds
// the controller, the display panel and the menus.
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>

#include <array>
#include <string>

#include "image/DibImage.h"
#include "ui/BitmapBtn.h"
#include "ui/SkinLayout.h"

namespace kelvora {

// A captioned window with system menu and minimise box, not resizable by the user.
inline constexpr long kSkinDialogStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN;

class CSkinDialog : public wxFrame {
 public:
  // Creates the window with a client area of the skin's size, the four buttons at their
  // places (AutoPlay 1003, Play Hint 1005, Show Hint 1004, Collapse 1006) with their pictures,
  // six empty status texts; the window is expanded. Shown by the caller.
  CSkinDialog(wxWindow* parent, wxWindowID id, const wxString& title, int skinId = kSkinBitmap,
              const wxPoint& pos = wxDefaultPosition, long style = kSkinDialogStyle);
  ~CSkinDialog() override;

  // Sets the text of status slot 0..5 (UTF-8); with repaint the slot's rectangle is redrawn when
  // the text differs from the one the slot shows (also when the text was set before without
  // repaint). False, and nothing changes, for a slot above 5.
  using wxFrame::SetStatusText;
  bool SetStatusText(unsigned slot, const std::string& text, bool repaint);
  // The text of a slot; empty above 5.
  std::string GetStatusSlot(unsigned slot) const;
  // Where each slot's text is drawn (client coordinates, right and bottom exclusive); follows
  // the skin area.
  const SlotRects& GetSlotRects() const { return slots_; }
  // The part of the client area the skin covers, from its top-left corner: the client size, but
  // no more than the skin (from row 232 while collapsed). A window made larger than its skin
  // (the sizes for large text) shows black right of and below it; the slots and the ticker's
  // place stay on the skin.
  wxSize SkinArea() const;

  // AutoPlay shows Stop and the two hint buttons are disabled while auto-play runs; off: the
  // Autoplay pictures, Play Hint enabled, Show Hint enabled only while expanded.
  virtual void SetAutoPlayLook(bool on);
  // Records expanded or collapsed, gives button 1006 the Collapse (expanded) or Expand
  // (collapsed) pictures and repaints. Moving the buttons and the window's height is the
  // caller's.
  virtual void SetCollapseLook(bool expanded);

  // Replaces the status font: pixel height points x 96 / 72 whatever the screen's dpi or the
  // text resolution (in the toolkit's pixels: twice as many device pixels under GDK_SCALE=2). A
  // face the system does not know falls back to Liberation Sans (metrics of Arial). The font is
  // made again for the window's dpi when it changes (on Windows, moved to a monitor of another
  // scale), so the height stays the same there.
  void SetTextFont(const wxString& face, int points, bool bold, bool italic);
  const wxFont& GetTextFont() const { return font_; }

  // The player's rank badge (a copy is kept); its top-left 61 x 15 pixels are stretched onto
  // (112, 206, 61 x 11). nullptr or an empty picture: the skin shows there. The badge is
  // drawn again only when its pixels changed (the rank screen reads it at every look).
  void SetRankPicture(const DibImage* picture);

  bool IsExpanded() const { return expanded_; }
  void SetExpanded(bool expanded);
  // The skin row drawn at the top while collapsed (232).
  int GetCollapseOffset() const { return collapseOffset_; }
  void SetCollapseOffset(int rows) {
    collapseOffset_ = rows;
    UpdateSlotRects();
  }

  CBitmapBtn* AutoPlayButton() const { return autoPlay_; }
  CBitmapBtn* PlayHintButton() const { return playHint_; }
  CBitmapBtn* ShowHintButton() const { return showHint_; }
  CBitmapBtn* CollapseButton() const { return collapse_; }
  const wxBitmap& GetSkin() const { return skin_; }
  // The skin's size; the designed one when the bitmap failed to load.
  wxSize SkinSize() const {
    return skin_.IsOk() ? skin_.GetSize() : wxSize(kSkinWidth, kSkinHeight);
  }

 protected:
  // Paints the client area: the skin, the status texts, the rank badge. The main window paints
  // its icon instead while minimised.
  virtual void PaintSkin(wxDC& dc);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void UpdateSlotRects();
  void Repaint();

  CBitmapBtn* autoPlay_ = nullptr;
  CBitmapBtn* playHint_ = nullptr;
  CBitmapBtn* showHint_ = nullptr;
  CBitmapBtn* collapse_ = nullptr;
  std::array<std::string, kStatusSlots> texts_;
  // What each slot shows on the screen: the text of its last paint or of a repaint asked for.
  std::array<std::string, kStatusSlots> painted_;
  SlotRects slots_{};
  wxBitmap skin_;
  wxBitmap rank_;
  DibImage rankSource_;  // the badge rank_ was made of; empty: none
  // The status font as set, and the font made of it for the dpi it was made at.
  struct FontSpec {
    wxString face;
    int points = kStatusFontPoints;
    bool bold = false, italic = false;
  };
  void MakeTextFont(double dpi);
  FontSpec fontSpec_{kStatusFontFace};
  wxFont font_;
  double fontDpi_ = 0;
  bool expanded_ = true;
  int collapseOffset_ = kCollapseOffset;
};

}  // namespace kelvora
