#pragma once
// The About box, dialog template 100: the program's name and version, the ownership notice, two
// link texts drawn in blue in the places of two controls that are never shown (1062: the
// maker's web site, 1063: the support contact), the hand cursor over them, a click opening
// exactly one page, and the legal notice in a small font (controls 1000 and 999).
#include <wx/dialog.h>
#include <wx/font.h>

#include <string>

#include "settings/WebAddresses.h"

namespace kelvora {

inline constexpr int kIdWebsiteLink = 1062;
inline constexpr int kIdContactLink = 1063;
inline constexpr int kIdCopyWarning = 1000;
inline constexpr int kIdTrademarks = 999;

// The link texts' colour.
inline constexpr unsigned char kLinkRed = 0, kLinkGreen = 0, kLinkBlue = 255;
// The notices' font: 11 pixels high, 5 wide, weight 200.
inline constexpr int kNoticeFontHeight = 11;
inline constexpr int kNoticeFontWidth = 5;
inline constexpr int kNoticeFontWeight = 200;

class CAboutDlg : public wxDialog {
 public:
  CAboutDlg(wxWindow* parent, const WebAddresses& web);

  // The texts of our notices.
  static const char* OwnershipNotice();
  static const char* CopyWarning();
  static const char* TrademarkNotice();

 private:
  void OnPaint(wxPaintEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  // The link area of control id in screen coordinates, where the box is now.
  wxRect LinkScreenRect(int id) const;
  // The page the link of control id opens; empty when its site is not configured, and then
  // the area is no link (no hand, no page).
  std::string LinkPage(int id) const;
  bool IsOverLink(int id, wxPoint screen) const;
  void DrawLink(wxDC& dc, int id, const wxString& text);

  WebAddresses web_;
  wxFont noticeFont_;  // lives as long as the box shows the notices
  bool handCursor_ = false;
};

}  // namespace kelvora
