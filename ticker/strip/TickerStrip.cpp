#include "ticker/strip/TickerStrip.h"

#include <wx/dcclient.h>
#include <wx/dynarray.h>

#include <algorithm>

#include "ticker/TickerEncoding.h"
#include "ticker/TickerScroll.h"

namespace kelvora {

namespace {
enum { kPaintTimerId = 1, kComposeTimerId = 2 };
}  // namespace

TickerStrip::TickerStrip()
    : paintTimer_(this, kPaintTimerId), composeTimer_(this, kComposeTimerId) {}

TickerStrip::~TickerStrip() {
  paintTimer_.Stop();
  composeTimer_.Stop();
}

bool TickerStrip::Create(wxWindow* parent, const wxRect& rect, TickerStripConfig config) {
  config_ = std::move(config);
  if (!config_.now) config_.now = [] { return std::time(nullptr); };
  Hide();  // made hidden; shown once it has a line
  if (!wxWindow::Create(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                        wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
    return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(config_.background);
  // The toolkit's normal font, made small enough that a line fits the strip's height.
  font_ = GetFont();
  font_.SetPixelSize(wxSize(0, std::max(6, rect.GetHeight() - 3)));
  Bind(wxEVT_PAINT, &TickerStrip::OnPaint, this);
  Bind(wxEVT_TIMER, &TickerStrip::OnPaintTimer, this, kPaintTimerId);
  Bind(wxEVT_TIMER, &TickerStrip::OnComposeTimer, this, kComposeTimerId);
  Compose();
  if (!line_.empty()) {
    Show();
    Refresh();
    Update();
  }
  return true;
}

bool TickerStrip::StartTimers() {
  return paintTimer_.Start(kTickerPaintMs) && composeTimer_.Start(kTickerComposeMs);
}

void TickerStrip::Compose() {
  line_ =
      DecodeTickerLine(ComposeTickerText(config_.entries, counter_, config_.tags, config_.now()));
}

void TickerStrip::OnPaintTimer(wxTimerEvent&) {
  Refresh();
}

void TickerStrip::OnComposeTimer(wxTimerEvent&) {
  if (ending_) return;
  Compose();
  ++counter_;
  if (!line_.empty()) return;
  // Nothing left to show: the strip goes, once this handler has returned.
  ending_ = true;
  paintTimer_.Stop();
  composeTimer_.Stop();
  Hide();
  CallAfter([this] { Destroy(); });
}

void TickerStrip::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  ++paints_;
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(config_.background));
  dc.Clear();
  if (line_.empty()) return;
  dc.SetFont(font_);
  dc.SetTextForeground(config_.text);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // Only as many characters as could ever fit are measured and drawn: each is at least a
  // pixel wide.
  const std::size_t reach = static_cast<std::size_t>(std::max(0, size.x)) + 1;
  wxArrayInt widths;
  dc.GetPartialTextExtents(wxString(line_.substr(0, reach)), widths);
  std::size_t fit = 0;
  while (fit < widths.size() && widths[fit] <= size.x) ++fit;
  const TickerFrame frame = TickerPaintStep(line_, fit, scroll_);
  scroll_ = frame.scroll;
  const wxString shown(frame.draw.substr(0, reach));
  const int y = (size.y - dc.GetCharHeight()) / 2;
  dc.SetClippingRegion(wxRect(size));
  dc.DrawText(shown, 0, y);
}

}  // namespace kelvora
