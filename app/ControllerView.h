#pragma once
// What the play controller needs of the main window. The window realises it; tests record it.
#include <string>

#include "app/GameAccess.h"
#include "platform/Types.h"

namespace kelvora {

class ControllerView {
 public:
  virtual ~ControllerView() = default;
  // One of the six painted text slots: 0 status line, 1 clock, 2 games, 3 high score,
  // 4 tokens.
  virtual void SetStatusText(int slot, const std::string& text, bool repaint) = 0;
  // The AutoPlay button shows Stop (on) or Autoplay (off); the hint buttons follow.
  virtual void SetAutoPlayLook(bool on) = 0;
  // The display panel: what was just read (its signature, element pictures and pick area), and
  // the hint for a decided move.
  virtual void ShowReading(const ScreenReading& reading) = 0;
  virtual void ShowHint(const ActionList& list, Point target) = 0;
  // The window is the AutoPlay button (a held mouse there never stops play).
  virtual bool IsAutoPlayButton(WindowId window) = 0;
  // Hides the main window and shows the tray icon.
  virtual void HideToTray() = 0;
};

}  // namespace kelvora
