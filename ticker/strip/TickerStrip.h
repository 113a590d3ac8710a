#pragma once
// The ticker strip: a child window of the main window over the ticker's place, painted on the
// user-interface thread. It shows the composed line in the text colour on the background
// colour, standing still when it fits and moving one character left per 150 ms paint when it
// does not; it composes the line anew every second and goes away when the line becomes empty.
#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "ticker/TickerText.h"

namespace kelvora {

inline constexpr int kTickerPaintMs = 150;
inline constexpr int kTickerComposeMs = 1000;

struct TickerStripConfig {
  std::vector<TickerEntry> entries;
  std::vector<std::string> tags;
  wxColour text = *wxWHITE;
  wxColour background = *wxRED;
  std::function<std::time_t()> now;  // the wall clock when empty
};

class TickerStrip : public wxWindow {
 public:
  TickerStrip();
  ~TickerStrip() override;

  // Makes the strip, hidden, at rect of parent's client area, and composes the first line;
  // shows it when that line is not empty. False when the window cannot be made.
  bool Create(wxWindow* parent, const wxRect& rect, TickerStripConfig config);
  // Starts the paint and compose timers. False when either cannot start.
  bool StartTimers();

  // The current line and scroll position (for the ticker's owner and tests).
  const std::wstring& Line() const { return line_; }
  std::size_t ScrollPosition() const { return scroll_; }
  // Paints so far.
  std::size_t Paints() const { return paints_; }

 private:
  void Compose();
  void OnPaint(wxPaintEvent& event);
  void OnPaintTimer(wxTimerEvent& event);
  void OnComposeTimer(wxTimerEvent& event);

  TickerStripConfig config_;
  wxFont font_;
  wxTimer paintTimer_;
  wxTimer composeTimer_;
  std::wstring line_;
  std::size_t scroll_ = 0;
  int counter_ = 0;
  std::size_t paints_ = 0;
  bool ending_ = false;
};

}  // namespace kelvora
