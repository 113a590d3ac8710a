#include "help/AboutDlg.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <tuple>
#include <utility>

#include "help/HelpCommands.h"
#include "help/HelpUrls.h"
#include "ui/DialogPlace.h"
#include "ui/DibWx.h"

namespace kelvora {

namespace {
constexpr int kAppIcon = 128;
// Template 100: 237 x 140 dialog units.
constexpr int kTemplateWidth = 237;
constexpr int kTemplateHeight = 140;

struct Dlu {
  int x, y, w, h;
};

long AboutStyle(wxWindow* parent) {
  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
  // Over a main window that stays on top, the box stays on top too.
  if (parent && parent->HasFlag(wxSTAY_ON_TOP)) style |= wxSTAY_ON_TOP;
  return style;
}
}  // namespace

const char* CAboutDlg::OwnershipNotice() {
  return "Copyright (C) 2026 the Kelvora developers.\n"
         "All rights reserved.";
}
const char* CAboutDlg::CopyWarning() {
  return "Warning: this program is protected by copyright law. Copying or distributing it, "
         "in whole or in part, without the written permission of its owners is not allowed.";
}
const char* CAboutDlg::TrademarkNotice() {
  return "Zentro is a trademark of the Zentro games site, and Marivo a trademark of its owner. "
         "Kelvora is not made, endorsed or supported by Zentro or by any other game service. "
         "All other names are trademarks of their respective owners.";
}

CAboutDlg::CAboutDlg(wxWindow* parent, const WebAddresses& web)
    : wxDialog(parent, wxID_ANY, "About Kelvora", wxDefaultPosition, wxDefaultSize,
               AboutStyle(parent)),
      web_(web),
      noticeFont_(wxFontInfo(wxSize(kNoticeFontWidth, kNoticeFontHeight))
                      .Family(wxFONTFAMILY_SWISS)
                      .Weight(kNoticeFontWeight)) {
  auto place = [this](wxWindow* w, Dlu r) {
    w->SetSize(
        wxRect(ConvertDialogToPixels(wxPoint(r.x, r.y)), ConvertDialogToPixels(wxSize(r.w, r.h))));
  };
  SetClientSize(ConvertDialogToPixels(wxSize(kTemplateWidth, kTemplateHeight)));

  const wxImage icon = LoadResourceImage(kAppIcon);
  if (icon.IsOk()) {
    auto* picture = new wxStaticBitmap(this, wxID_ANY, wxBitmap(icon));
    picture->Move(ConvertDialogToPixels(wxPoint(11, 17)));
  }
  place(new wxStaticText(this, wxID_ANY, "Kelvora 3.2 - Zentro version"), {40, 10, 119, 8});
  place(new wxStaticText(this, wxID_ANY, OwnershipNotice()), {40, 25, 181, 25});
  auto* ok = new wxButton(this, wxID_OK, "OK");
  place(ok, {180, 7, 50, 14});
  ok->SetDefault();
  place(new wxStaticText(this, wxID_ANY, "Contact", wxDefaultPosition, wxDefaultSize,
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
        {9, 51, 88, 8});
  place(new wxStaticText(this, wxID_ANY, "Website", wxDefaultPosition, wxDefaultSize,
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE),
        {137, 51, 88, 8});
  // The link areas: never shown, they only mark where the links are drawn.
  for (auto [id, r] : {std::pair{kIdWebsiteLink, Dlu{141, 61, 89, 11}},
                       std::pair{kIdContactLink, Dlu{7, 61, 110, 11}}}) {
    auto* area = new wxWindow(this, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    area->Hide();
    place(area, r);
  }
  // The legal notice in the small font. (Set when the box is made rather than at its first
  // paint: a label changed while painting would ask for another paint.) The toolkit draws no
  // border around a text, so each notice sits in a sunken frame of the template's rectangle.
  for (auto [id, text, r] : {std::tuple{kIdCopyWarning, CopyWarning(), Dlu{7, 74, 223, 24}},
                             std::tuple{kIdTrademarks, TrademarkNotice(), Dlu{7, 99, 223, 37}}}) {
    auto* frame = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    place(frame, r);
    const wxSize inside = frame->GetClientSize();
    auto* notice = new wxStaticText(frame, id, wxEmptyString, wxPoint(2, 1),
                                    wxSize(inside.x - 4, inside.y - 2),
                                    wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    notice->SetFont(noticeFont_);
    notice->SetLabel(text);
    notice->Wrap(notice->GetClientSize().x);
  }
  // A fixed size, as a dialog template has.
  SetSizeHints(GetSize(), GetSize());
  // Over the main window, or mid-screen while that is in the tray.
  CentreOnOwner(*this);

  Bind(wxEVT_PAINT, &CAboutDlg::OnPaint, this);
  Bind(wxEVT_MOTION, &CAboutDlg::OnMouseMove, this);
  // The toolkit reports the pointer's arrival as an enter event rather than a motion.
  Bind(wxEVT_ENTER_WINDOW, &CAboutDlg::OnMouseMove, this);
  Bind(wxEVT_LEFT_DOWN, &CAboutDlg::OnLeftDown, this);
}

wxRect CAboutDlg::LinkScreenRect(int id) const {
  const wxWindow* area = FindWindow(id);
  if (!area) return {};
  return wxRect(ClientToScreen(area->GetPosition()), area->GetSize());
}

void CAboutDlg::DrawLink(wxDC& dc, int id, const wxString& text) {
  const wxWindow* area = FindWindow(id);
  if (!area) return;
  const wxRect r = area->GetRect();
  const wxSize extent = dc.GetTextExtent(text);
  dc.DrawText(text, r.x + (r.width - extent.x) / 2, r.y);
}

void CAboutDlg::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(wxColour(kLinkRed, kLinkGreen, kLinkBlue));
  DrawLink(dc, kIdWebsiteLink, wxString::FromUTF8(WebsiteLinkText(web_)));
  DrawLink(dc, kIdContactLink, wxString::FromUTF8(ContactLinkText(web_)));
}

std::string CAboutDlg::LinkPage(int id) const {
  return id == kIdWebsiteLink ? MakerHomeUrl(web_) : SupportPageUrl(web_);
}

bool CAboutDlg::IsOverLink(int id, wxPoint screen) const {
  return !LinkPage(id).empty() && LinkScreenRect(id).Contains(screen);
}

void CAboutDlg::OnMouseMove(wxMouseEvent& event) {
  const wxPoint screen = ClientToScreen(event.GetPosition());
  const bool overLink = IsOverLink(kIdWebsiteLink, screen) || IsOverLink(kIdContactLink, screen);
  if (overLink != handCursor_) {
    handCursor_ = overLink;
    SetCursor(overLink ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
  }
  event.Skip();
}

void CAboutDlg::OnLeftDown(wxMouseEvent& event) {
  const wxPoint screen = ClientToScreen(event.GetPosition());
  for (int id : {kIdWebsiteLink, kIdContactLink})
    if (IsOverLink(id, screen)) {
      OpenPage(LinkPage(id));
      break;
    }
  event.Skip();
}

}  // namespace kelvora
